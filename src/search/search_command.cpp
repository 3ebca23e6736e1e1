/*
 * Runs a whole search from the command line. It parses the arguments, then opens and checks the
 * project with dialogs written to the error stream. It loads the stored set-up for the grid or the
 * automatic search, runs the engine with a silent observer on an evaluator made for the thread
 * count, and prints one "name value" line per result. The order matters: the thread count is
 * placed in the services before the project is opened, the set-up is accepted before begin_search,
 * and the evaluator is released before the end time is read. The exit status is taken last, after
 * the optional summary file is written.
 */
#include "search/search_command.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <memory>
#include <new>
#include <ostream>
#include <sstream>
#include <string>

#include "analysis/command_line.h"
#include "model/state.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "search/search_evaluator.h"
#include "search/search_summary.h"

namespace vek {

// Gives the word printed on the end_reason line for each SearchEnd; a value outside the listed
// cases falls through to "none".
const char* search_end_name(SearchEnd end) {
    switch (end) {
    case SearchEnd::None: return "none";
    case SearchEnd::Normal: return "normal";
    case SearchEnd::Stopped: return "stopped";
    case SearchEnd::NoResult: return "no-result";
    case SearchEnd::TrialLimit: return "trial-limit";
    case SearchEnd::OutOfMemory: return "out-of-memory";
    }
    return "none";
}

namespace {

constexpr const char* kUsage =
    "usage: vek-search FILE [--grid|--auto] [--method bishop|janbu|spencer|morgenstern-price] [--common-point]\n"
    "                  [--surface ellipsoid|ellipsoid-wedge] [--threads N] [--summary SUMMARY_FILE]\n";

constexpr const char* kHelp =
    "Reads a project file (.VEK, or an older .BRV) as File > Open does, checks its input data as\n"
    "Solve does, sets the search up from the values the file stores as its set-up window takes\n"
    "them and runs it without windows, printing the best surface and the counts, one 'name value'\n"
    "line each (trials are what the summary lists; solutions also count the radius probes and\n"
    "descent steps that were not recorded).\n"
    "\n"
    "  --grid           the grid search over the stored grid of centres (the default)\n"
    "  --auto           the automatic search from the stored start centre\n"
    "  --method NAME    bishop (the default), janbu, spencer or morgenstern-price\n"
    "  --common-point   radii through the stored common point instead of tangent planes\n"
    "  --surface KIND   ellipsoid (the default): trials of the ellipsoid alone;\n"
    "                   ellipsoid-wedge: of the ellipsoid with the stored wedge planes\n"
    "                   (the Composite menu's searches)\n"
    "  --threads N      evaluate the trials on N threads (1 to 256; the results are the same\n"
    "                   on any number); by default VEK_SEARCH_THREADS, or every processor\n"
    "                   the search's work pays for (one for a small search); fewer when\n"
    "                   their trial contexts would not fit in the memory free. The surfaces\n"
    "                   rebuilt as the file is read take no more threads than that\n"
    "  --summary FILE   also writes the search summary text file (every trial), as the\n"
    "                   search summary window's Save As does\n"
    "  --help           this text\n"
    "\n"
    "Grid files the project names without a folder are looked for beside FILE, then in the\n"
    "current folder.\n"
    "\n"
    "Exit status: 0 a best surface was found; 1 the search found none; 2 a bad argument, an\n"
    "unreadable file or grid file, a fatal input data error, a grid of too many centres or a\n"
    "summary file that could not be written; 3 the solution of a trial ran out of memory (no\n"
    "best surface).\n";

// The options as parsed; threads and surface stay 0 unless their option is given, which leaves the
// choice to the environment and the stored project.
struct Arguments {
    bool help = false;
    std::string file;
    SearchKind kind = SearchKind::Grid;
    std::int16_t method = 1;
    bool common_point = false;
    int threads = 0;      // 0: the default
    std::string summary;  // --summary FILE, or ""
    int surface = 0;      // --surface: 1 the ellipsoid, 3 with the wedge planes; 0 as stored
};

// The lambda handles only this command's own options. It returns std::nullopt for an argument it
// does not know, a non-empty text for a problem, and an empty string for an argument it accepted.
std::string parse(int argc, const char* const* argv, Arguments& a) {
    return parse_command_arguments(
        argc, argv, a.method, a.help, a.file, [&](const std::string& arg, int& k) -> std::optional<std::string> {
            if (arg == "--grid") {
                a.kind = SearchKind::Grid;
            } else if (arg == "--auto") {
                a.kind = SearchKind::Automatic;
            } else if (arg == "--common-point") {
                a.common_point = true;
            } else if (const std::optional<OptionValue> option = option_value(argc, argv, k, "--threads")) {
                if (!option->why.empty()) return option->why;
                a.threads = parse_search_threads(option->value.c_str());
                // A result of 0 is read as a rejected value, so for example "--threads 0" or
                // "--threads many" both end the parse with this message.
                if (a.threads == 0)
                    return "--threads takes a whole number from 1 to " + std::to_string(kMaxSearchThreads) + ", not " +
                           option->value;
            } else if (const std::optional<OptionValue> option = option_value(argc, argv, k, "--surface")) {
                if (!option->why.empty()) return option->why;
                if (option->value == "ellipsoid") a.surface = 1;
                else if (option->value == "ellipsoid-wedge") a.surface = 3;
                else return "unknown surface " + option->value;
            } else if (arg == "--summary") {
                // The file name must be a next argument that is present and not empty; "--summary"
                // given as the last argument is a problem. Taking the name advances k past it.
                if (k + 1 >= argc || argv[k + 1] == nullptr || std::string(argv[k + 1]).empty())
                    return "--summary needs a file name";
                a.summary = argv[++k];
            } else {
                return std::nullopt;
            }
            return std::string{};
        });
}

// Six decimals in fixed notation, so 0.5 prints as "0.500000" and 12 as "12.000000".
std::string fixed_text(double v) {
    std::ostringstream o;
    o << std::fixed << std::setprecision(6) << v;
    return o.str();
}

}  // namespace

int run_search_command(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    Arguments args;
    const std::string parse_problem = parse(argc, argv, args);
    // A code means the run ends here, for a parse problem or --help; otherwise the search goes on.
    if (const auto code = answer_arguments(parse_problem, args.help, "vek-search", kUsage, kHelp, out, err))
        return *code;
    auto st = std::make_unique<State>();
    StreamDialogs dialogs(err);
    st->services.dialogs = &dialogs;
    // The program's clock for the solvers' yields: read once per few thousand
    // columns of a trial rather than once per grid row.
    SteadyTicker ticker;
    st->services.ticker = &ticker;
    // The number of threads asked for holds from start to exit: the surfaces
    // rebuilt as the project is read take no more.
    st->services.work_threads =
        args.threads > 0 ? args.threads : parse_search_threads(std::getenv("VEK_SEARCH_THREADS"));
    // A project that cannot be opened ends the run with exit status 2 before any search set-up.
    if (!open_project_for_command(*st, args.file, args.method, "vek-search", err)) return 2;

    // As the search command: the data check first; a material with incorrect
    // properties ends it, other messages are listed and the search runs.
    if (!check_input_for_command(*st, args.file, "vek-search", err)) return 2;

    std::string why;
    // The kind of trial surface: accept_search_setup keeps a composite one.
    if (args.surface != 0) st->surface_type = static_cast<std::int16_t>(args.surface);
    // Set up as the set-up window's Load and Continue do.
    if (args.kind == SearchKind::Grid) {
        load_grid_search_setup(*st);
        // The common-point flag goes only into the field of the search kind chosen; the other
        // kind's field is left as the file stored it.
        st->grid_search_common_point = args.common_point ? 1 : 0;
    } else {
        load_auto_search_setup(*st);
        st->auto_search_common_point = args.common_point ? 1 : 0;
    }
    // On failure, why holds the reason, which is reported after the file name with exit status 2;
    // begin_search is reached only for an accepted set-up.
    if (!accept_search_setup(*st, args.kind, &why)) {
        err << "vek-search: " << args.file << ": " << why << '\n';
        return 2;
    }
    begin_search(*st, args.kind);

    // The search as the user waits for it: from the making of the trial
    // contexts (timed apart too) to the workers gone.
    SearchObserver silent;
    const auto t0 = std::chrono::steady_clock::now();
    // Without --threads: as many as the work pays for (make_search_evaluator).
    std::unique_ptr<TrialEvaluator> made = make_search_evaluator(*st, args.threads > 0 ? args.threads : 0);
    const auto t_made = std::chrono::steady_clock::now();
    SearchEngine engine(*st, *made, silent);
    // Running out of memory in a trial does not abort the command: the end reason becomes
    // out-of-memory and the best is dropped, so the best lines print 0 and the exit status is 3.
    try {
        if (args.kind == SearchKind::Grid) engine.run_grid_search();
        else engine.run_auto_search();
    } catch (const std::bad_alloc&) {
        st->search_end_reason = SearchEnd::OutOfMemory;
        st->search_best_kept = kFalse;
    }
    st->keep_scale = kFalse;
    // The counts come from the evaluator, so they are read before it is released.
    const SearchWorkDone done = search_work_done(*made);
    const long long solved = done.trials_solved;
    const double active_columns = done.active_columns;
    const int threads_used = done.threads;
    // Releasing the evaluator ends its workers before t1 is taken, so their shutdown is counted in
    // search_seconds.
    made.reset();
    const auto t1 = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(t1 - t0).count();
    const double context_seconds = std::chrono::duration<double>(t_made - t0).count();
    // A zero duration gives rates of 0 instead of a division by zero. For example, 200 trials in 4
    // seconds gives per_second 0.25 and trials_per_second 50.000000.
    const double per_second = seconds > 0 ? 1.0 / seconds : 0.0;

    const bool kept = st->search_best_kept != kFalse;
    // When no best surface was kept, each best value prints as 0, except best_centre_x, which is
    // always the trial centre X.
    out << "best_factor_of_safety " << (kept ? plain_text(st->best_trial_fs) : std::string("0")) << '\n';
    out << "best_centre_x " << plain_text(st->trial_centre_x) << '\n';
    out << "best_centre_y " << (kept ? plain_text(st->best_trial_centre_y) : std::string("0")) << '\n';
    out << "best_centre_z " << (kept ? plain_text(st->best_trial_centre_z) : std::string("0")) << '\n';
    out << "best_radius " << (kept ? plain_text(st->best_trial_radius) : std::string("0")) << '\n';
    out << "best_trial_number " << (kept ? st->best_trial_number : 0) << '\n';
    out << "trial_count " << st->search_trial_count << '\n';
    out << "failed_trial_count " << st->search_failed_trial_count << '\n';
    out << "solved_trial_count " << solved << '\n';
    out << "end_reason " << search_end_name(st->search_end_reason) << '\n';
    out << "search_seconds " << fixed_text(seconds) << '\n';
    out << "context_seconds " << fixed_text(context_seconds) << '\n';
    // Trials are what the history records (trial_count); solutions are every
    // surface solved, the radius probes and the descent steps not recorded
    // included (solved_trial_count).
    out << "trials_per_second " << fixed_text(static_cast<double>(st->search_trial_count) * per_second) << '\n';
    out << "solutions_per_second " << fixed_text(static_cast<double>(solved) * per_second) << '\n';
    out << "active_columns_per_second " << fixed_text(active_columns * per_second) << '\n';
    out << "threads " << threads_used << '\n';
    // The end message is printed only when search_end_message has something to say for this end
    // reason.
    const std::string said = search_end_message(st->search_end_reason, st->search_failed_trial_count);
    if (!said.empty()) out << said << '\n';
    // The result lines are flushed before the summary is written, so they are out even when the
    // summary fails and the exit status is 2.
    out.flush();
    if (!args.summary.empty()) {
        try {
            // Only a RunTimeError from the writer is reported here with exit status 2; the result
            // lines have already been printed by then.
            write_search_summary(*st, args.summary);
        } catch (const RunTimeError& e) {
            err << "vek-search: " << args.summary << ": " << error_text(e) << '\n';
            return 2;
        }
    }
    // Out-of-memory is checked first; that path also clears the kept flag, so it never exits 0.
    if (st->search_end_reason == SearchEnd::OutOfMemory) return 3;
    return kept ? 0 : 1;
}

}  // namespace vek
