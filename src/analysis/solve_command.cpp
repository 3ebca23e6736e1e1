/*
 * Solves one data file from the command line. It reads the arguments, loads the file into a fresh
 * State whose message boxes go to the error stream, builds the chosen sliding surface (ellipsoid
 * by default, the file's own surface, or the wedge planes) and runs the chosen method. The results
 * are printed as one "name value" line each, followed by the solution messages. The exit code is 2
 * for bad arguments or for an error while loading or building, 1 when the trial failed or the
 * factor of safety is not positive, and 0 otherwise.
 */
#include "analysis/solve_command.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <iomanip>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "analysis/bishop_janbu.h"
#include "analysis/spencer.h"
#include "analysis/sliding_surface.h"
#include "model/data_file.h"
#include "model/rebuild.h"
#include "model/reset.h"
#include "model/state.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"

namespace vek {

namespace {

// Printed after the reason whenever parsing fails.
constexpr const char* kUsage =
    "usage: vek-solve FILE [--method bishop|janbu|spencer|morgenstern-price] [--surface ellipsoid|file|wedge]\n";

// Message boxes written to the error stream; questions are answered No (or
// Cancel), so nothing is changed on the user's behalf.
class StreamDialogs final : public DialogService {
public:
    explicit StreamDialogs(std::ostream& err) : err_(err) {}
    MessageAnswer message(const std::string& text, MessageButtons buttons, MessageIcon, const std::string&) override {
        err_ << text << '\n';
        return cancelling_answer(buttons);
    }
    // Any prompt counts as cancelled, so no typed value ever reaches the solve.
    std::optional<std::string> input(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> open_file(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> save_file(const FileDialogRequest&) override { return std::nullopt; }
    bool choose_printer() override { return false; }
    void help(int) override {}
    void beep() override {}

private:
    std::ostream& err_;
};

struct Arguments {
    std::string file;
    // The numbers 1 to 4 are bishop, janbu, spencer and morgenstern-price, in that order; without
    // --method, bishop is used.
    std::int16_t method = 1;
    // If --surface is given more than once, the last one wins; with both flags false the ellipsoid
    // is built.
    bool surface_from_file = false;
    bool surface_wedge = false;  // the wedge planes the file holds
};

// Parses the arguments; an empty text means they are good, otherwise it says why not.
std::string parse(int argc, const char* const* argv, Arguments& a) {
    for (int k = 1; k < argc; ++k) {
        std::string arg = argv[k] != nullptr ? argv[k] : "";
        std::string value;
        // rfind at position 0 is a prefix test, so "--methods" also matches here and is then
        // rejected at the '=' check below as an unknown option.
        const bool method = arg.rfind("--method", 0) == 0;
        const bool surface = arg.rfind("--surface", 0) == 0;
        if (method || surface) {
            const std::string name = method ? "--method" : "--surface";
            if (arg.size() > name.size()) {
                if (arg[name.size()] != '=') return "unknown option " + arg;
                value = arg.substr(name.size() + 1);
            } else {
                // In the two-word form the next argument is taken as the value whatever it is, and
                // k skips past it.
                if (k + 1 >= argc || argv[k + 1] == nullptr) return name + " needs a value";
                value = argv[++k];
            }
            if (method) {
                if (value == "bishop") a.method = 1;
                else if (value == "janbu") a.method = 2;
                else if (value == "spencer") a.method = 3;
                else if (value == "morgenstern-price") a.method = 4;
                else return "unknown method " + value;
            } else {
                if (value != "ellipsoid" && value != "file" && value != "wedge") return "unknown surface " + value;
                a.surface_from_file = value == "file";
                a.surface_wedge = value == "wedge";
            }
        } else if (arg.rfind("--", 0) == 0) {
            return "unknown option " + arg;
        } else if (a.file.empty()) {
            a.file = arg;
        } else {
            return "more than one file given";
        }
    }
    if (a.file.empty()) return "no file given";
    return {};
}

}  // namespace

int run_solve_command(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    Arguments args;
    // An empty reason means the arguments parsed; otherwise the usage goes to err and the exit
    // code is 2.
    if (const std::string why = parse(argc, argv, args); !why.empty()) {
        err << "vek-solve: " << why << '\n' << kUsage;
        return 2;
    }
    auto st = std::make_unique<State>();
    StreamDialogs dialogs(err);
    st->services.dialogs = &dialogs;
    try {
        // As at start-up, then as File > Open.
        set_default_data(*st);
        // The method is set after the defaults so that they cannot replace it.
        st->analysis_method = args.method;
        clear_data_set(*st);
        st->data_file_path = args.file;
        const FileStatus status = read_data_file(*st, args.file);
        if (!status.ok()) {
            err << "vek-solve: " << args.file << ": " << status.message() << '\n';
            return 2;
        }
        st->data_set_loaded = kTrue;
        rebuild_all_surfaces(*st);

        if (args.surface_wedge) {
            // As the wedge planes window's Continue for a plain wedge.
            clear_sliding_surface(*st);
            // The type is set before building because build_wedge_surface resets the surface's
            // elevations only for the wedge type. No separate base-inclination step is needed,
            // since the planes are laid with their angles.
            st->surface_type = 2;
            build_wedge_surface(*st);
            prepare_sliding_surface(*st);
            compute_rotation_axis(*st);
        } else if (args.surface_from_file) {
            // The input method of the last surface, surface_count, decides this; only 0 and 1 are
            // accepted, and anything else exits with 2.
            const int method = st->surface_input_method(st->surface_count);
            if (method != 0 && method != 1) {
                err << "vek-solve: " << args.file
                    << ": the sliding surface is defined neither by cross-sections nor by a grid file\n";
                return 2;
            }
            // As the general sliding surface is made ready when it is accepted.
            st->surface_type = 4;
            // These are the same steps, in the same order, as ready_general_surface: prepare, then
            // base inclinations, then the rotation axis.
            prepare_sliding_surface(*st);
            compute_base_inclinations(*st);
            compute_rotation_axis(*st);
        } else {
            // As the single-ellipsoid window's Continue.
            st->trial_centre_x = st->ellipsoid_centre_x;
            st->trial_centre_y = st->ellipsoid_centre_y;
            st->trial_centre_z = st->ellipsoid_centre_z;
            // The radius reaches from the centre down to the tangent plane: a centre at z 120 with
            // the plane at 95 gives 25.
            st->trial_radius = st->ellipsoid_centre_z - st->tangent_plane_elevation;
            st->trial_aspect_ratio = st->ellipsoid_aspect_ratio;
            st->surface_type = 1;
            clear_sliding_surface(*st);
            build_ellipsoid_surface(*st);
            prepare_sliding_surface(*st);
        }
        st->sliding_surface_defined = kTrue;
        // The surface is marked defined before it is checked.
        check_sliding_surface(*st);
    } catch (const RunTimeError& e) {
        err << "vek-solve: " << args.file << ": Error #" << number_text(e.number()) << " occured: " << e.what()
            << '\n';
        return 2;
    } catch (const std::exception& e) {
        err << "vek-solve: " << args.file << ": " << e.what() << '\n';
        return 2;
    }

    st->show_solution = kFalse;
    const auto t0 = std::chrono::steady_clock::now();
    // Methods 3 and 4 go to the Spencer / Morgenstern-Price solver, and methods 1 and 2 to Bishop
    // / Janbu.
    const bool rigorous = args.method >= 3;
    if (rigorous)
        solve_spencer_morgenstern_price(*st);
    else
        solve_bishop_janbu(*st);
    const auto t1 = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(t1 - t0).count();

    std::ostringstream time_text;
    // Fixed, with six decimals: 0.0421 s prints as 0.042100.
    time_text << std::fixed << std::setprecision(6) << seconds;
    out << "factor_of_safety " << plain_text(st->factor_of_safety) << '\n';
    out << "lambda_coefficient " << plain_text(st->lambda_coefficient) << '\n';
    // Each solver keeps its count in a different field, so the field read follows the method.
    out << "iteration_count " << (rigorous ? st->iteration_count : st->solution_iteration_total) << '\n';
    out << "active_column_count " << plain_text(st->active_column_count) << '\n';
    out << "slide_volume " << plain_text(st->slide_volume) << '\n';
    out << "slide_weight " << plain_text(st->slide_weight) << '\n';
    out << "solution_message_count " << st->solution_message_count << '\n';
    out << "solve_seconds " << time_text.str() << '\n';
    // The messages are numbered from 1 to solution_message_count.
    for (int k = 1; k <= st->solution_message_count; ++k) out << st->solution_messages(k) << '\n';
    out.flush();

    // The !(x > 0) form also fails a NaN factor, as well as zero or a negative one.
    const bool failed = st->trial_failed != kFalse || !(st->factor_of_safety > 0.0f);
    return failed ? 1 : 0;
}

}  // namespace vek
