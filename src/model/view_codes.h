#pragma once
// The codes of view_code and pending_action, as the project state holds them
// (2-byte integers).
//
// view_code: the view on show, which decides what a redraw of the pictures
// draws and what the search picture's mouse does.
// pending_action: the chain of windows a command has started, which decides
// where each window's Continue goes on.
#include <cstdint>

namespace vek {

// ---- view_code ----
inline constexpr std::int16_t kViewNone = 0;                 // no view yet
inline constexpr std::int16_t kViewLongitudinalSection = 1;  // vek_pic, a grid row
inline constexpr std::int16_t kViewLateralSection = 2;       // vek_pic, a grid column
inline constexpr std::int16_t kViewEllipsoidSetup = 3;       // vek_picser under vek_ellipsoid
inline constexpr std::int16_t kViewSolutionPlot = 4;         // the solution picture
inline constexpr std::int16_t kViewIsometry = 5;             // vek_pic3
inline constexpr std::int16_t kViewPlan = 6;                 // vek_pic, the plan
inline constexpr std::int16_t kViewGridSearchSetup = 7;      // vek_picser under vek_gridsearch
inline constexpr std::int16_t kViewAutoSearchSetup = 8;      // vek_picser under vek_autosearch
inline constexpr std::int16_t kViewGridSearch = 9;           // a grid search running or shown
inline constexpr std::int16_t kViewAutoSearch = 10;          // an automatic search running or shown

// The three set-up views, in which the search picture's marks are edited.
inline constexpr bool is_setup_view(int code) {
    return code == kViewEllipsoidSetup || code == kViewGridSearchSetup || code == kViewAutoSearchSetup;
}

// ---- pending_action ----
inline constexpr std::int16_t kPendingNone = 0;                 // single ellipsoid, wedge, searches, editor
inline constexpr std::int16_t kPendingControlParameters = 1;    // Edit > Control Parameters
inline constexpr std::int16_t kPendingNewDataSet = 2;           // the new-project chain
inline constexpr std::int16_t kPendingCompositeEllipsoid = 3;   // ellipsoid, then the wedge planes
inline constexpr std::int16_t kPendingCompositeGeneral = 4;     // general surface, then the wedge planes
inline constexpr std::int16_t kPendingCompositeGridSearch = 5;  // grid search set-up, then the wedge planes
inline constexpr std::int16_t kPendingCompositeAutoSearch = 6;  // auto search set-up, then the wedge planes
inline constexpr std::int16_t kPendingGeneralSurface = 7;       // Surface > General

// The composite chains (3 to 6), which end in the wedge planes window.
inline constexpr bool is_composite_chain(int action) {
    return action >= kPendingCompositeEllipsoid && action <= kPendingCompositeAutoSearch;
}

}  // namespace vek
