#include "render/exports.h"

#include <cmath>
#include <optional>

#include "model/grid_file.h"
#include "model/section_row.h"
#include "model/state.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"
#include "platform/pointer.h"
#include "platform/textfile.h"

namespace vek {

namespace {

constexpr int kSubscriptOutOfRange = 9;

// The grid arrays hold every node of the grid and surfaces 1..surface_count.
void check_grid(const State& st) {
    const SurfaceGrid& z = st.surface_elevation;
    if (st.grid_rows < 1 || st.grid_cols < 1 || st.surface_count < 1 || z.empty() || z.rows() < st.grid_rows ||
        z.cols() < st.grid_cols || z.surfaces() < st.surface_count)
        throw RunTimeError(kSubscriptOutOfRange, "Subscript out of range: the project has no grid to export");
}

// One table line: the abscissa, then three blanks and the elevation of every surface.
void table_line(TextWriter& w, const State& st, float abscissa, int i, int j) {
    w.num(abscissa);
    for (int k = 1; k <= st.surface_count; ++k) w.semi().text("   ").semi().num(st.surface_elevation(i, j, k));
    w.end_line();
}

// The number as the file names show it: its number text without the blank for the sign.
std::string name_number(float v) {
    std::string s = number_text(v);
    if (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
}

// The coordinate typed in an input box; none when the box was cancelled or emptied,
// or when the number does not fit a 4-byte float (then the user is told).
std::optional<float> ask_coordinate(State& st, const char* prompt) {
    DialogService& dialogs = dialogs_or_silent(st.services.dialogs);
    const std::optional<std::string> answer = dialogs.input(prompt, "", "0");
    if (!answer || answer->empty()) return std::nullopt;
    const double v = lenient_value(*answer);
    const auto f = static_cast<float>(v);
    if (!std::isfinite(f)) {
        dialogs.message("The coordinate " + *answer + " is out of range.", MessageButtons::Ok,
                        MessageIcon::Exclamation);
        return std::nullopt;
    }
    return f;
}

std::optional<std::string> ask_export_file(State& st, const std::string& default_name, const char* filter) {
    FileDialogRequest request;
    request.title = "Export";
    request.filter = filter;
    request.initial_name = default_name;
    request.ask_before_overwrite = true;
    std::optional<std::string> path = dialogs_or_silent(st.services.dialogs).save_file(request);
    if (path && path->empty()) return std::nullopt;
    return path;
}

// Runs an export; a failure is shown as the file commands show theirs.
template <typename Export>
void run_export(State& st, Export&& write) {
    try {
        write();
    } catch (const RunTimeError& e) {
        show_error(dialogs_or_silent(st.services.dialogs), e);
    }
}

}  // namespace

int section_column_for_y(const State& st, double y) {
    // The same rule as the rows, along Y.
    return section_row_for_x(y, st.grid_ymin, st.grid_dy, st.grid_cols);
}

int section_row_at_x(const State& st, double x) { return section_row_for_x(x, st.grid_xmin, st.grid_dx, st.grid_rows); }

void export_lateral_section_dat(State& st, const std::string& path) {
    check_grid(st);
    const int j = section_column_for_y(st, st.export_section_y);
    TextWriter w(NumberForm::ReadBack);
    for (int i = 1; i <= st.grid_rows; ++i) {
        const float distance = static_cast<float>(i - 1) * st.grid_dx;
        table_line(w, st, distance, i, j);
    }
    w.save(path);
}

void export_longitudinal_section_dat(State& st, const std::string& path) {
    check_grid(st);
    const int i = section_row_at_x(st, st.export_section_x);
    TextWriter w(NumberForm::ReadBack);
    for (int j = 1; j <= st.grid_cols; ++j) {
        const float y = st.grid_ymin + static_cast<float>(j - 1) * st.grid_dy;
        table_line(w, st, y, i, j);
    }
    w.save(path);
}

void export_surface_grd(State& st, int k, const std::string& path) {
    check_grid(st);
    if (k < 1 || k > st.surface_count)
        throw RunTimeError(kSubscriptOutOfRange, "Subscript out of range: there is no surface " + std::to_string(k));
    BusyPointerScope busy(pointer_or_silent(st.services.pointer));

    const int rows = st.grid_rows;
    const int cols = st.grid_cols;
    // The last node along each axis is the grid's own greatest coordinate, from
    // which its spacing was worked out: read back, the file gives the project
    // the same extents and spacings (the least coordinate plus the spacings,
    // summed in 4-byte floats, may miss it by a unit in the last place). A
    // grid of one line lies at its least coordinate.
    const float ymax = cols > 1 ? st.grid_ymax : st.grid_ymin;
    const float xmax = rows > 1 ? st.grid_xmax : st.grid_xmin;

    // The range of the values written; blank nodes are no values to a reader of
    // the format and stay out of it.
    bool any = false;
    float zmin = 0, zmax = 0;
    for (int i = 1; i <= rows; ++i) {
        const float* z = st.surface_elevation.row(k, i);
        for (int j = 1; j <= cols; ++j) {
            const float v = z[j];
            if (!(v < kGrdBlankValue)) continue;
            if (!any) {
                zmin = zmax = v;
                any = true;
            } else if (v < zmin) {
                zmin = v;
            } else if (v > zmax) {
                zmax = v;
            }
        }
    }
    if (!any) zmin = zmax = kGrdBlankValue;

    TextWriter w(NumberForm::ReadBack);
    w.line("DSAA");
    w.num(st.grid_cols).comma().num(st.grid_rows).end_line();
    w.num(st.grid_ymin).comma().num(ymax).end_line();
    w.num(st.grid_xmin).comma().num(xmax).end_line();
    w.num(zmin).comma().num(zmax).end_line();
    for (int i = 1; i <= rows; ++i) {
        const float* z = st.surface_elevation.row(k, i);
        for (int j = 1; j <= cols; ++j) w.semi().num(z[j]);
        w.end_line();
        w.end_line();
    }
    w.save(path);

    dialogs_or_silent(st.services.dialogs).message("FILE " + path + " WAS CREATED", MessageButtons::Ok);
}

void export_lateral_section_command(State& st) {
    const std::optional<float> y = ask_coordinate(st, "ENTER Y COORDINATE");
    if (!y) return;
    st.export_section_y = *y;
    const std::optional<std::string> path =
        ask_export_file(st, "CX" + name_number(*y) + ".DAT", "Grid Files (*.DAT)|*.DAT");
    if (!path) return;
    run_export(st, [&] { export_lateral_section_dat(st, *path); });
}

void export_longitudinal_section_command(State& st) {
    if (st.grid_rows == 1) {
        st.export_section_x = st.grid_xmin;
    } else {
        const std::optional<float> x = ask_coordinate(st, "ENTER X COORDINATE");
        if (!x) return;
        st.export_section_x = *x;
    }
    const std::optional<std::string> path =
        ask_export_file(st, "CY" + name_number(st.export_section_x) + ".DAT", "Grid Files (*.DAT)|*.DAT");
    if (!path) return;
    run_export(st, [&] { export_longitudinal_section_dat(st, *path); });
}

void export_surface_grd_command(State& st, int item) {
    st.surface_index = static_cast<std::int16_t>(item + 1);
    const int k = st.surface_index;
    std::string name = "G";
    name += plain_text(k);
    name += ".GRD";
    const std::optional<std::string> path = ask_export_file(st, name, "Grid Files (*.GRD)|*.GRD");
    if (!path) return;
    run_export(st, [&] { export_surface_grd(st, k, *path); });
}

}  // namespace vek
