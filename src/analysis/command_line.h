#pragma once
// The command-line solution of a whole project file, without windows:
//
//   vek-solve FILE [--method bishop|janbu|spencer|morgenstern-price]
//                  [--surface ellipsoid|file|wedge|ellipsoid-wedge|file-wedge]
//
// Reads the project data file as File > Open does, rebuilds the surfaces, builds
// the sliding surface (by default the single ellipsoid stored in the file, as the
// single-ellipsoid window's Continue builds it: the stored centre, the radius from
// the centre down to the tangent plane, the stored aspect ratio; with
// `--surface file` the general sliding surface the file defines by its
// cross-sections or its grid file; with `wedge` the file's wedge planes alone;
// with `ellipsoid-wedge` or `file-wedge` the composite of that ellipsoid or that
// surface with the wedge planes, as the composite chains build it), prepares and
// checks it, solves it silently
// and writes one "name value" line each for factor_of_safety,
// lambda_coefficient, iteration_count, active_column_count, slide_volume,
// slide_weight, solution_message_count and solve_seconds, then the solution
// messages, one a line. Message boxes go to the error stream.
//
// Exit status: 0 for a solution, 1 when the surface or its solution failed
// (factor of safety 0), 2 for a bad file or argument.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "platform/dialogs.h"

namespace vek {

struct State;

int run_solve_command(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// What the command-line tools share.

// Message boxes written to a stream; questions take their cancelling answer,
// so nothing is changed on the user's behalf.
class StreamDialogs final : public DialogService {
public:
    explicit StreamDialogs(std::ostream& err) : err_(err) {}
    MessageAnswer message(const std::string& text, MessageButtons buttons, MessageIcon, const std::string&,
                          std::optional<MessageAnswer>) override;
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

// Reads project file `file` into `st` as start-up and File > Open do (an
// older .BRV file as File > Open .BRV File does) (with
// analysis method `method`) and rebuilds the surfaces. Grid files named without
// a folder are looked for beside FILE first. On failure writes
// "<tool>: FILE: why" to `err` and returns false; a surface whose grid file
// could not be read (missing, unreadable, or of another grid, which a command
// never accepts) is such a failure: "<tool>: FILE: Ground: the grid file NAME
// could not be read", one line per surface.
bool open_project_for_command(State& st, const std::string& file, std::int16_t method, const char* tool,
                              std::ostream& err);

// A command's start once its arguments are parsed: a problem with them (`why`
// not empty) written as "<tool>: why" and the usage, exit code 2; --help
// answered with the usage and the help, exit code 0; nothing when the command
// goes on.
std::optional<int> answer_arguments(const std::string& why, bool help, const char* tool, const char* usage,
                                    const char* help_text, std::ostream& out, std::ostream& err);

// As Solve: the input data check; its findings are written to `err`, and a
// fatal one ("<tool>: FILE: ...") makes the result false.
bool check_input_for_command(State& st, const std::string& file, const char* tool, std::ostream& err);

// The stored ellipsoid as the trial ellipsoid, as the single-ellipsoid
// window's Continue takes it: its centre, its radius down to the tangent
// plane and its aspect ratio.
void take_stored_ellipsoid(State& st);

// An option of a command given as "NAME=VALUE" or as "NAME VALUE" at argv[k]
// (k advanced past a separate value). nullopt when argv[k] does not start with
// `name`; otherwise its value, or in `why` the reason it has none ("NAME needs
// a value", or "unknown option ARG" for an argument that only starts with NAME).
struct OptionValue {
    std::string value;
    std::string why;
};
std::optional<OptionValue> option_value(int argc, const char* const* argv, int& k, const std::string& name);

// Parses "--method NAME" / "--method=NAME" at argv[k] (advancing k past a
// separate value). Returns nullopt when argv[k] is not that option; otherwise
// "" when it was read into `method`, or the reason it is bad.
std::optional<std::string> parse_method_option(int argc, const char* const* argv, int& k, std::int16_t& method);

// A command's arguments: --method NAME, the command's own options, --help or -h
// (the rest is then not read), the one project file. `own` reads argv[k] (its
// text `arg`) when it is one of the command's options, advancing k past a
// separate value: nullopt when it is not, "" when it was read, otherwise why it
// is bad. Returns "" when the arguments are good, otherwise why not ("unknown
// option ARG", "more than one file given", "no file given", ...).
using OwnOptions = std::function<std::optional<std::string>(const std::string& arg, int& k)>;
std::string parse_command_arguments(int argc, const char* const* argv, std::int16_t& method, bool& help,
                                    std::string& file, const OwnOptions& own);

}  // namespace vek
