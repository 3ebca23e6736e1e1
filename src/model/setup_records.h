#pragma once
// The cells of the set-up records (model_state.h): the working copies the
// single-ellipsoid, grid-search and automatic-search windows edit, which the
// set-up drawings, the drags on the search picture and the searches read. Cell 0
// is not used; the numbers are the cells' places in the records.
namespace vek {

// ellipsoid_record
inline constexpr int kEllipsoidCentreX = 1;
inline constexpr int kEllipsoidCentreY = 2;
inline constexpr int kEllipsoidCentreZ = 3;
inline constexpr int kEllipsoidTangentElevation = 4;
inline constexpr int kEllipsoidAspectRatio = 5;

// grid_search_record: the box of centres from its upper-left to its lower-right
// corner, and how many centres along Y and Z.
inline constexpr int kGridCentreX = 1;
inline constexpr int kGridUpperLeftY = 2;
inline constexpr int kGridUpperLeftZ = 3;
inline constexpr int kGridTangentElevation = 4;
inline constexpr int kGridAspectRatio = 5;
inline constexpr int kGridLowerRightY = 6;
inline constexpr int kGridLowerRightZ = 7;
inline constexpr int kGridTangentSpacing = 8;
inline constexpr int kGridPointsY = 9;
inline constexpr int kGridPointsZ = 10;
inline constexpr int kGridCommonPointY = 11;
inline constexpr int kGridCommonPointZ = 12;

// auto_search_record
inline constexpr int kAutoCentreX = 1;
inline constexpr int kAutoStartY = 2;
inline constexpr int kAutoStartZ = 3;
inline constexpr int kAutoCentreSpacing = 4;
inline constexpr int kAutoTangentElevation = 5;
inline constexpr int kAutoTangentSpacing = 6;
inline constexpr int kAutoAspectRatio = 7;
inline constexpr int kAutoCommonPointY = 8;
inline constexpr int kAutoCommonPointZ = 9;

}  // namespace vek
