#pragma once
// Solve > Single Trial Surface: the factor of safety of the sliding surface now
// built, by the method of the method menu, shown on the solution picture with
// the result summary, the warnings and the solution printout.
namespace vek {

struct State;

// The command, in this order: the input data check, whose list is shown
// modally when it found anything (a material with incorrect properties ends the
// command there); the sliding surface built again from its set-up and made
// ready on the project as it is now (build_sliding_surface_again: what its
// preparation reads may have changed since it was built; a surface that cannot
// be built again ends the command with a message saying why); the solution
// picture shown, raised, captioned and cleared; the conditions of the solution
// kept (record_solved_conditions); the sliding-surface check; the solver of
// the method (Spencer and Morgenstern-Price in one, Bishop and Janbu in the
// other), shown; the result summary; the solution stamped with the digest of
// what it read (model/project_revision.h); the solution messages shown
// modally when there are any; and the solution printout brought to the front.
//
// solution_running is True while it runs, and a second start meanwhile (from
// the event loop the solver lets run once per grid row) does nothing. A failure
// that escapes the solver (no memory for its columns) is reported in a message
// box and leaves a factor of safety of 0.
void solve_single_trial(State& st);

// The progress window's "Tentative Critical Surface" at the end of a search:
// the surface the search left on the grid solved as a shown solution, as the
// command above does from the solution picture on, with
// solved_surface_origin 2 after a grid search and 3 after an automatic search
// (search_kind_code, whatever view is on show since), and the solution messages listed without blocking. No data
// check; a surface that fails its check is solved all the same (its messages
// are listed).
void solve_tentative_critical_surface(State& st);

// The drawing of the sliding surface that lies open (its isometry, or the
// longitudinal section of a one-row model) drawn again where it stands,
// without bringing it to the front: Solve does it when the surface it built
// again differs from the one drawn.
void redraw_sliding_surface_view(State& st);

// The solver of analysis_method, with show_solution as the caller set it.
void run_solver(State& st);

// What the solution about to be shown is solved under (its method, surface,
// rotation angle, tension crack, unit weight of water, earthquake), kept in
// solved_conditions for its report, printout and panel; the answer to the
// lateral balancing question is added once the solver has asked it.
void record_solved_conditions(State& st);

}  // namespace vek
