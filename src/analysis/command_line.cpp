/*
 * Runs a whole project file through the solver from the command line. The arguments are parsed
 * into an Arguments record, and errors or --help end the run early. Otherwise the project is read
 * into a fresh State whose message boxes go to the error stream, and its input data are checked.
 * One of five sliding surfaces is then built and prepared, and either Spencer/Morgenstern-Price or
 * Bishop/Janbu solves it. The results go to `out` as name-value lines, and the exit code is 0, 1
 * or 2.
 */
#include "analysis/command_line.h"

#include <cctype>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iomanip>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "analysis/bishop_janbu.h"
#include "analysis/sliding_surface.h"
#include "analysis/spencer.h"
#include "model/data_check.h"
#include "model/data_file.h"
#include "model/grid_file.h"
#include "model/project_codes.h"
#include "model/rebuild.h"
#include "model/reset.h"
#include "model/state.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"

namespace vek {

namespace {

// Printed after every argument error, and before the help text with --help.
constexpr const char* kUsage =
    "usage: vek-solve FILE [--method bishop|janbu|spencer|morgenstern-price]\n"
    "                      [--surface ellipsoid|file|wedge|ellipsoid-wedge|file-wedge]\n";

constexpr const char* kHelp =
    "Reads a project file (.VEK, or an older .BRV) as File > Open does, checks its input data as\n"
    "Solve does, builds its stored ellipsoid (or, with --surface file, the sliding surface the file\n"
    "defines; with --surface wedge, the surface of its wedge planes; with ellipsoid-wedge or\n"
    "file-wedge, the composite of the stored ellipsoid or of that sliding surface with the wedge\n"
    "planes), solves it without windows and prints the results, one 'name value' line each.\n"
    "\n"
    "  --method NAME    bishop (the default), janbu, spencer or morgenstern-price, in any case\n"
    "  --surface KIND   ellipsoid (the default), file, wedge, ellipsoid-wedge or file-wedge\n"
    "  --help           this text\n"
    "\n"
    "Grid files the project names without a folder are looked for beside FILE, then in the\n"
    "current folder.\n"
    "\n"
    "Exit status: 0 a factor of safety was found; 1 the solution failed; 2 the file could not be\n"
    "read or solved (a bad argument, an unreadable file or grid file, a fatal input data error).\n";

// Works on its own copy. Each char is cast to unsigned char because std::tolower is undefined for
// negative values other than EOF.
std::string lower_case(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A project file in the older layout, by its extension (.BRV in any case).
bool is_older_file(const std::string& file) {
    // extension() keeps the leading dot, so ".BRV" has size 4. For example, "slope.Brv" gives
    // ".Brv", which lowers to ".brv" and is true, while "old.brv.bak" gives ".bak" and is false.
    const std::string ext = std::filesystem::path(file).extension().string();
    return ext.size() == 4 && lower_case(ext) == ".brv";
}

// Filled by parse. All three surface flags false means the stored ellipsoid. with_planes alone
// means ellipsoid-wedge, and with surface_from_file it means file-wedge; surface_wedge is set only
// on its own.
struct Arguments {
    bool help = false;
    std::string file;
    std::int16_t method = kAnalysisBishop;
    bool surface_from_file = false;
    bool surface_wedge = false;  // the wedge planes the file holds
    bool with_planes = false;    // the ellipsoid or the file's surface with the wedge planes
};

// Parses the arguments; an empty text means they are good, otherwise it says why not.
std::string parse(int argc, const char* const* argv, Arguments& a) {
    // The shared parser reads --method, --help and the file; the lambda reads this command's only
    // own option, --surface.
    return parse_command_arguments(
        argc, argv, a.method, a.help, a.file, [&](const std::string&, int& k) -> std::optional<std::string> {
            // For any other argument option_value gives nullopt, so the lambda answers nullopt and
            // the shared parser goes on to --help, other options and the file name.
            const std::optional<OptionValue> option = option_value(argc, argv, k, "--surface");
            if (!option) return std::nullopt;
            if (!option->why.empty()) return option->why;
            const std::string value = lower_case(option->value);
            if (value != "ellipsoid" && value != "file" && value != "wedge" && value != "ellipsoid-wedge" &&
                value != "file-wedge")
                return "unknown surface " + value;
            // All three flags are set on every --surface, so a later --surface wholly replaces an
            // earlier one. For example, "--surface=File-Wedge" lowers to "file-wedge" and gives
            // from_file true, wedge false and with_planes true.
            a.surface_from_file = value == "file" || value == "file-wedge";
            a.surface_wedge = value == "wedge";
            a.with_planes = value == "ellipsoid-wedge" || value == "file-wedge";
            return std::string{};
        });
}

}  // namespace

// The icon, the title and the default answer are ignored. The text goes to the stream, and the
// answer is the one that cancels, whatever buttons were asked for.
MessageAnswer StreamDialogs::message(const std::string& text, MessageButtons buttons, MessageIcon, const std::string&,
                                     std::optional<MessageAnswer>) {
    err_ << text << '\n';
    return cancelling_answer(buttons);
}

std::optional<OptionValue> option_value(int argc, const char* const* argv, int& k, const std::string& name) {
    // A null entry becomes an empty string, which never starts with an option name.
    const std::string arg = argv[k] != nullptr ? argv[k] : "";
    // rfind from position 0 is a prefix test.
    if (arg.rfind(name, 0) != 0) return std::nullopt;
    OptionValue o;
    if (arg.size() > name.size()) {
        // For example, "--methods" checked against "--method" has 's' after the name, so it is
        // "unknown option --methods". "--method=" gives an empty value, which the callers then
        // reject as unknown.
        if (arg[name.size()] != '=') o.why = "unknown option " + arg;
        else o.value = arg.substr(name.size() + 1);
    } else if (k + 1 >= argc || argv[k + 1] == nullptr) {
        // For example, "--method" as the last argument gives "--method needs a value".
        o.why = name + " needs a value";
    } else {
        // Advancing k here makes the caller's loop skip the value it has just consumed.
        o.value = argv[++k];
    }
    return o;
}

std::optional<std::string> parse_method_option(int argc, const char* const* argv, int& k, std::int16_t& method) {
    const std::optional<OptionValue> option = option_value(argc, argv, k, "--method");
    if (!option) return std::nullopt;
    if (!option->why.empty()) return option->why;
    // Lowered first, so "Spencer" or "JANBU" are accepted.
    const std::string value = lower_case(option->value);
    if (value == "bishop") method = kAnalysisBishop;
    else if (value == "janbu") method = kAnalysisJanbu;
    else if (value == "spencer") method = kAnalysisSpencer;
    else if (value == "morgenstern-price") method = kAnalysisMorgensternPrice;
    else return "unknown method " + value;
    // An empty reason, unlike nullopt, means the option was this one and was read.
    return std::string{};
}

std::string parse_command_arguments(int argc, const char* const* argv, std::int16_t& method, bool& help,
                                    std::string& file, const OwnOptions& own) {
    // k starts at 1 to skip the program name; the option parsers may advance it past a separate
    // value.
    for (int k = 1; k < argc; ++k) {
        // --method is tried before the command's own options, so the `own` callback never sees it.
        if (const auto why = parse_method_option(argc, argv, k, method)) {
            if (!why->empty()) return *why;
            continue;
        }
        const std::string arg = argv[k] != nullptr ? argv[k] : "";
        // The own options are tried before the "--" test below, so they are not reported as
        // unknown.
        if (const std::optional<std::string> why = own(arg, k)) {
            if (!why->empty()) return *why;
        } else if (arg == "--help" || arg == "-h") {
            // Returns at once, so arguments after --help are not checked and "no file given" is
            // not reported.
            help = true;
            return {};
        } else if (arg.rfind("--", 0) == 0) {
            return "unknown option " + arg;
        } else if (file.empty()) {
            file = arg;
        } else {
            return "more than one file given";
        }
    }
    if (file.empty()) return "no file given";
    return {};
}

bool open_project_for_command(State& st, const std::string& file, std::int16_t method, const char* tool,
                              std::ostream& err) {
    try {
        // As at start-up, then as File > Open.
        set_default_data(st);
        // Set after the defaults, so set_default_data does not leave its own method in place.
        st.analysis_method = method;
        clear_data_set(st);
        st.data_file_path = file;
        // An older project file is read and converted as File > Open .BRV does.
        const FileStatus status = is_older_file(file) ? read_brv_file(st, file) : read_data_file(st, file);
        if (!status.ok()) {
            err << tool << ": " << file << ": " << status.message() << '\n';
            return false;
        }
        // A sliding surface read from its grid file made ready, as File > Open
        // does (without the drawing).
        if (grid_file_surface_read(st, st.surface_count)) {
            try {
                ready_sliding_surface_from_grid_file(st);
            } catch (const std::exception&) {
                // Failing to make the grid surface ready is not fatal here: kWrongGrid goes
                // through the dialogs (to `err` under run_solve_command), and opening goes on.
                dialogs_or_silent(st.services.dialogs).message(kWrongGrid, MessageButtons::Ok);
            }
        }
        // A surface whose grid file was not read would take part at elevation 0:
        // the project cannot be solved as it stands.
        bool unread = false;
        // Surfaces are numbered from 1. The bound on both surface_count and the array's upper
        // index keeps k inside the array.
        for (int k = 1; k <= st.surface_count && k <= st.surface_grd_unread.upper(); ++k) {
            // Every unread grid-file surface gets its own line before false is returned, not only
            // the first one.
            if (st.surface_input_method(k) != kInputGridFile || st.surface_grd_unread(k) == kFalse) continue;
            err << tool << ": " << file << ": " << surface_heading(st, k) << ": the grid file "
                << st.surface_grd_file(k) << " could not be read\n";
            unread = true;
        }
        if (unread) return false;
        // Marked loaded only once every grid file was read.
        st.data_set_loaded = kTrue;
        rebuild_all_surfaces(st);
    } catch (const RunTimeError& e) {
        // RunTimeError is caught first so that its error number is printed.
        err << tool << ": " << file << ": Error #" << number_text(e.number()) << " occured: " << e.what() << '\n';
        return false;
    } catch (const std::exception& e) {
        err << tool << ": " << file << ": " << e.what() << '\n';
        return false;
    }
    return true;
}

std::optional<int> answer_arguments(const std::string& why, bool help, const char* tool, const char* usage,
                                    const char* help_text, std::ostream& out, std::ostream& err) {
    if (!why.empty()) {
        err << tool << ": " << why << '\n' << usage;
        // An argument problem prints the usage after the reason and ends with status 2.
        return 2;
    }
    if (help) {
        // --help exits 0 even without a file, since the parse stopped there.
        out << usage << '\n' << help_text;
        return 0;
    }
    return std::nullopt;
}

bool check_input_for_command(State& st, const std::string& file, const char* tool, std::ostream& err) {
    check_input_data(st);
    // The findings are printed even when none is fatal; the messages are numbered from 1.
    for (int k = 1; k <= st.input_error_count; ++k) err << st.input_error_messages(k) << '\n';
    if (st.input_error_fatal != kFalse) {
        err << tool << ": " << file << ": the input data hold a fatal error; nothing was solved\n";
        return false;
    }
    return true;
}

void take_stored_ellipsoid(State& st) {
    st.trial_centre_x = st.ellipsoid_centre_x;
    st.trial_centre_y = st.ellipsoid_centre_y;
    st.trial_centre_z = st.ellipsoid_centre_z;
    // The radius reaches from the centre down to the tangent plane. For example, a centre at z 120
    // and a tangent plane at 95 give a radius of 25.
    st.trial_radius = st.ellipsoid_centre_z - st.tangent_plane_elevation;
    st.trial_aspect_ratio = st.ellipsoid_aspect_ratio;
}

int run_solve_command(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    Arguments args;
    const std::string why = parse(argc, argv, args);
    if (const auto code = answer_arguments(why, args.help, "vek-solve", kUsage, kHelp, out, err)) return *code;
    auto st = std::make_unique<State>();
    StreamDialogs dialogs(err);
    // From here on every message box raised while opening or solving is written to `err`, and
    // every question takes its cancelling answer.
    st->services.dialogs = &dialogs;
    if (!open_project_for_command(*st, args.file, args.method, "vek-solve", err)) return 2;
    try {
        // As Solve: the input data check first; its findings are printed and a
        // fatal one ends the command with nothing solved.
        if (!check_input_for_command(*st, args.file, "vek-solve", err)) return 2;
        // As the single-ellipsoid window's Continue: an ellipsoid of no length
        // along X is refused, naming its aspect ratio, before anything is built.
        if (!args.surface_wedge && !args.surface_from_file) {
            // Checked only when the stored ellipsoid is used (ellipsoid or ellipsoid-wedge).
            if (const std::string why = aspect_ratio_refusal("Ellipsoid Aspect Ratio", st->ellipsoid_aspect_ratio);
                !why.empty()) {
                err << "vek-solve: " << args.file << ": " << why << '\n';
                return 2;
            }
        }

        if (args.surface_wedge) {
            // As the wedge planes window's Continue for a plain wedge.
            clear_sliding_surface(*st);
            st->surface_type = kSurfaceWedge;
            build_wedge_surface(*st);
            prepare_sliding_surface(*st);
            compute_rotation_axis(*st);
        } else if (args.surface_from_file) {
            // The sliding surface is the last one, numbered surface_count.
            const int method = st->surface_input_method(st->surface_count);
            if (method != kInputCrossSections && method != kInputGridFile) {
                err << "vek-solve: " << args.file
                    << ": the sliding surface is defined neither by cross-sections nor by a grid file\n";
                return 2;
            }
            if (args.with_planes) {
                // As the composite general/wedge chain: the surface clipped to
                // the ground, then the wedge planes window's Continue.
                compute_base_inclinations(*st);
                st->surface_type = kSurfaceCompositeGeneral;
                build_wedge_surface(*st);
                prepare_sliding_surface(*st);
                compute_rotation_axis(*st);
            } else if (st->sliding_surface_from_grid_file == kFalse) {
                // As the general sliding surface is made ready when it is
                // accepted. One read from its grid file was made ready as the
                // project was read, as File > Open makes it, and once only: a
                // crack placed by its depth would be cut again further down.
                st->surface_type = kSurfaceGeneral;
                prepare_sliding_surface(*st);
                compute_base_inclinations(*st);
                compute_rotation_axis(*st);
            }
        } else if (args.with_planes) {
            // As the single composite surface chain: the ellipsoid window's
            // Continue, then the wedge planes window's.
            take_stored_ellipsoid(*st);
            clear_sliding_surface(*st);
            build_ellipsoid_surface(*st);
            st->surface_type = kSurfaceCompositeEllipsoid;
            build_wedge_surface(*st);
            prepare_sliding_surface(*st);
            compute_rotation_axis(*st);
        } else {
            // As the single-ellipsoid window's Continue.
            take_stored_ellipsoid(*st);
            st->surface_type = kSurfaceEllipsoid;
            clear_sliding_surface(*st);
            build_ellipsoid_surface(*st);
            prepare_sliding_surface(*st);
        }
        // Set for every branch, including the already-prepared grid-file surface, for which
        // nothing was built here.
        st->sliding_surface_defined = kTrue;
        // Runs before the solver, inside the try, so that a failed surface check ends with status
        // 2.
        check_sliding_surface(*st);
    } catch (const RunTimeError& e) {
        err << "vek-solve: " << args.file << ": Error #" << number_text(e.number()) << " occured: " << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        err << "vek-solve: " << args.file << ": " << e.what() << '\n';
        return 2;
    }

    // Solved without showing the solution.
    st->show_solution = kFalse;
    const auto t0 = std::chrono::steady_clock::now();
    // The Spencer and Morgenstern-Price methods take interslice forces; Bishop and Janbu do not.
    const bool rigorous = uses_interslice_forces(args.method);
    if (rigorous) solve_spencer_morgenstern_price(*st);
    else solve_bishop_janbu(*st);
    const auto t1 = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(t1 - t0).count();

    std::ostringstream time_text;
    time_text << std::fixed << std::setprecision(6) << seconds;
    out << "factor_of_safety " << plain_text(st->factor_of_safety) << '\n';
    out << "lambda_coefficient " << plain_text(st->lambda_coefficient) << '\n';
    // The two solvers keep their iteration counts in different fields.
    out << "iteration_count " << (rigorous ? st->iteration_count : st->solution_iteration_total) << '\n';
    out << "active_column_count " << plain_text(st->active_column_count) << '\n';
    out << "slide_volume " << plain_text(st->slide_volume) << '\n';
    out << "slide_weight " << plain_text(st->slide_weight) << '\n';
    out << "solution_message_count " << st->solution_message_count << '\n';
    out << "solve_seconds " << time_text.str() << '\n';
    // The messages follow the line that counts them, so a reader knows how many lines are left.
    for (int k = 1; k <= st->solution_message_count; ++k) out << st->solution_messages(k) << '\n';
    out.flush();

    // !(fs > 0) also fails a NaN factor. For example, a factor of 0 or NaN gives 1, and 1.35 with
    // no trial failure gives 0.
    const bool failed = st->trial_failed != kFalse || !(st->factor_of_safety > 0.0f);
    return failed ? 1 : 0;
}

}  // namespace vek
