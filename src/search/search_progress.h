#pragma once
// Solve > Grid Search and Solve > Auto Search, and the search progress window
// vek_searchinfo as the search sees it.
//
// The command checks the data, prepares the search picture and the progress
// window, runs the search while the event loop goes on (the solvers yield to
// it), and ends with the legend, the tentative critical surface, its isometry
// and the Solve menu disabled. The progress window shows the trial recorded
// last; while the search runs its one button is Pause, while it is paused
// Continue and Exit, and once it has ended "Tentative Critical Surface" (the
// best surface solved and shown) with "Summary of Factors of Safety" above it.
//
// The window is reached only through SearchInfoPort (the program's window, or
// a fake in tests); its controls' state is SearchInfoControls, which the
// routines here fill and the window shows.
#include <array>
#include <cstdint>
#include <string>

#include "search/search_engine.h"

namespace vek {

struct State;

inline constexpr const char* kPauseCaption = "Pause";
inline constexpr const char* kTentativeCaption = "Tentative Critical Surface";
// Tentative Critical Surface pressed when the surface the search left on the
// grid has been replaced since (another sliding surface built, or a new grid).
inline constexpr const char* kTentativeSurfaceGone =
    "The critical surface of this search is no longer on the grid: another sliding surface or a new grid "
    "has been made since the search ended. Set the search up and run it again to solve its critical surface.";
// The search's results used after the project changed in something they were
// computed from (the search's windows are closed by such a change; a command
// that still reaches them refuses).
inline constexpr const char* kSearchResultWithdrawn =
    "The project has changed since this search: its factors of safety belong to the project as it was. Run the "
    "search again to find the critical surface of the project as it is now.";
// A search command without a set-up accepted for the project in memory.
inline constexpr const char* kGridSearchNotSetUp =
    "The grid search has not been set up for this project: set it up (Surface > Ellipsoid > Grid Search) and "
    "choose Continue before running it.";
inline constexpr const char* kAutoSearchNotSetUp =
    "The automatic search has not been set up for this project: set it up (Surface > Ellipsoid > Auto Search) "
    "and choose Continue before running it.";
inline constexpr const char* kSummaryButtonCaption = "Summary of Factors of Safety";
inline constexpr const char* kGridSearchResultCaption = "GRID SEARCH RESULT";
inline constexpr const char* kAutoSearchResultCaption = "AUTO SEARCH RESULT";

// The controls of vek_searchinfo: its caption, the eight value boxes (Label9
// factor of safety .. Label16 unbalanced force) and the row of buttons.
struct SearchInfoControls {
    static constexpr int kValues = 8;
    std::string caption;
    std::array<std::string, kValues> values;
    std::string command1_caption = kPauseCaption;
    bool command1_visible = true;        // Pause, later Tentative Critical Surface
    bool continue_exit_visible = false;  // Command2 Continue and Command3 Exit
    bool summary_visible = false;        // Command4
    // At the end of a search: the mark (sliding_surface_mark) of the surface
    // the search left on the grid, the one Tentative Critical Surface solves.
    std::uint64_t tentative_surface_mark = 0;
};

// A mark of the sliding surface on the grid: the grid's counts, the elevation
// of every node and the water thrusts of the tension crack cut in it. Two
// equal marks stand for the same surface.
std::uint64_t sliding_surface_mark(const State& st);

// The values of a trial: caption "   Ellipsoid #" and the number text of the
// trial; the factor of safety "###0.000", centre, radius and volume "###0.00",
// columns and messages "#####0", and the unbalanced force as a percentage of
// the weight (0 for no weight) "###0.00" and "%".
void show_trial_record(SearchInfoControls& c, float fs, std::int16_t trial_number, float centre_y, float centre_z,
                       float radius, float volume, float column_count, float message_count, float unbalanced_force,
                       float weight);
// The end of a search with a best trial.
void show_search_end_buttons(SearchInfoControls& c);
// Whether the window is at a pause (Continue and Exit shown).
inline bool paused(const SearchInfoControls& c) { return c.continue_exit_visible; }

// The progress window, as the search reaches it.
class SearchInfoPort {
public:
    virtual ~SearchInfoPort() = default;
    virtual bool loaded() const = 0;
    // The window's controls; a window that is not loaded is loaded (hidden) by
    // this use, as every use of a control loads its window.
    virtual SearchInfoControls& controls() = 0;
    // The window shows its controls as they stand now.
    virtual void controls_changed() = 0;
    // After each trial shown: the window system may run (so that Pause is seen
    // even when the trials are too quick for the solver to yield).
    virtual void let_events_run() {}
    // Loaded when it is not, shown without blocking, brought to the front.
    virtual void show() = 0;
    // Loaded when it is not and shown modally: returns once it has been
    // unloaded. Does nothing while the window is already shown modally.
    virtual void show_modal() = 0;
    // Brought to the front (and shown) when it is loaded; never loaded by this.
    virtual void bring_to_front() = 0;
    virtual void unload() = 0;
    // The search summary window, without blocking, read afresh.
    virtual void show_summary() = 0;
    // A search begins: the summary of the search before, whose trials are
    // being replaced, is closed.
    virtual void search_started() {}
    // Closes the main window as its close box does (after a search that the
    // closing stopped).
    virtual void close_main_window() = 0;
    // The search has ended: the window, when it stays open, no longer floats
    // above the other windows.
    virtual void search_ended() {}
};

// The port of a state's services, or one that keeps the controls and does
// nothing else.
SearchInfoPort& search_info_or_silent(SearchInfoPort* port);

// ---- the window's events ---------------------------------------------------------

// Load: search_info_loaded True and the controls as laid out; at a pause
// (search_pause_requested True) Continue and Exit in place of Pause, and the
// caption and values of the trial recorded last (current_trial_*; empty before
// the first).
void search_info_loaded_event(State& st, SearchInfoControls& c);
// Unload: search_info_loaded False and the ratios of the window's place to the
// search picture's size kept for its next Load (unchanged when the picture has
// no size).
void search_info_unloaded_event(State& st, double left, double top, double picture_width, double picture_height);
// Command1 pressed: at the end of a search, the tentative critical surface
// solved and shown and the window unloaded; while a search runs (Pause), the
// pause requested and the window unloaded. A Pause while the window is at a
// pause, while a pause is already requested or without a running search does
// nothing.
void search_info_command1(State& st);
// Continue: the search picture's read-outs hidden and the window unloaded; the
// pause request stays, which tells the search to go on.
void search_info_continue(State& st);
// Exit: the pause request withdrawn and the window unloaded; the search ends
// without a tentative critical surface.
void search_info_exit(State& st);
// Command4: the summary window.
void search_info_summary(State& st);

// ---- the commands -----------------------------------------------------------------

// Solve > Grid Search (kind Grid) or Solve > Auto Search (Automatic), on the
// trials of `evaluator` (null: the project's own, on as many threads as
// make_search_evaluator chooses). Without a set-up of that search accepted for
// the project in memory it says so and does nothing. The kind and the section
// row are fixed at the start and kept with the results (search_kind_code,
// search_profile_row).
void run_search_from_menu(State& st, SearchKind kind, TrialEvaluator* evaluator = nullptr);

// The main window is closing while a search runs: the search stops at its next
// check (a pause on display ends as with Exit) and the main window is closed
// again once the command has ended. False when no search runs.
bool stop_search_for_exit(State& st);

}  // namespace vek
