/*
 * Reads and writes the project data file, a text of comma-separated items. Reading parses the
 * whole file into a separate ModelState stage, checking every count and code before it is used as
 * an index. The commit_* helpers then copy the stage into the State, grid arrays first. Writing
 * runs the other way: check_writable first refuses any count, line break or name the reader could
 * not give back. write_project_text then puts out the whole project, or, when cut_row is positive,
 * one grid row as a one-section model. Each line goes through put_line. Faults travel as
 * FileFormatError or RunTimeError, and the two entry points return a FileStatus.
 */
#include "model/data_file.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include "model/grid_file.h"
#include "model/interpolation.h"
#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/project_file_parts.h"
#include "model/reset.h"
#include "model/state.h"
#include "platform/numtext.h"
#include "platform/pointer.h"
#include "platform/textfile.h"

namespace vek {

// Empty when the status is ok; otherwise the text error_text builds from the error number and the
// stored description.
std::string FileStatus::message() const {
    if (ok()) return {};
    return error_text(error_number, description);
}

namespace project_file {

namespace {

std::string place(int line, const std::string& source) {
    std::string s = " on line " + std::to_string(line);
    if (!source.empty()) s += " of " + source;
    return s;
}

}  // namespace

// Both bounds are inclusive. A line of 0 or less leaves out the position; write-time checks pass 0
// because no file line exists yet. E.g. value 0 with lo 1 gives "Subscript out of range: the
// number of layers is 0, where 1 to <hi> can be held".
void check_count(int value, int lo, int hi, std::string_view what, int line, const std::string& source) {
    if (value >= lo && value <= hi) return;
    std::string text = "Subscript out of range: " + std::string(what);
    if (line > 0) text += place(line, source);
    text +=
        " is " + std::to_string(value) + ", where " + std::to_string(lo) + " to " + std::to_string(hi) + " can be held";
    throw FileFormatError(file_error_number::kSubscriptOutOfRange, text, line);
}

// The piezometric bound depends on nl, so nl must be checked first. Together the bounds keep nl +
// np + 1 at most kSurfaces and nl + nd at most kMaterials. The return is the number of surface
// lines: 3 layers and 1 piezometric surface give 5.
int check_layer_counts(int nl, int np, int nd, int line, const std::string& source) {
    using namespace file_limits;
    check_count(nl, 1, kSurfaces - 1, "the number of layers", line, source);
    check_count(np, 0, kSurfaces - 1 - nl, "the number of piezometric surfaces", line, source);
    check_count(nd, 0, kMaterials - nl, "the number of discontinuities", line, source);
    return nl + np + 1;
}

// Sections may be 0; columns and rows need at least one grid line each.
void check_grid_counts(int cols, int rows, int sections, int line, const std::string& source) {
    using namespace file_limits;
    check_count(cols, 1, kGridLines, "the number of grid columns", line, source);
    check_count(rows, 1, kGridLines, "the number of grid rows", line, source);
    check_count(sections, 0, kSections, "the number of cross-sections", line, source);
}

// Steps over one item of unknown kind. A number is tried on a copy, so a failed try leaves r where
// it was. That item is then read as text instead. Running past the end is rethrown, so a file that
// ends early is still reported as such.
void skip_item(TextReader& r) {
    TextReader probe = r;
    try {
        (void)probe.read_double();
    } catch (const FileFormatError& e) {
        if (e.number() == error_number::kInputPastEnd) throw;
        (void)r.read_text();
        return;
    }
    r = std::move(probe);
}

// Like check_count, but reports an invalid argument and lists the allowed codes; the position is
// always given.
void check_code(int value, int lo, int hi, std::string_view what, std::string_view codes, int line,
                const std::string& source) {
    if (value >= lo && value <= hi) return;
    throw FileFormatError(file_error_number::kInvalidArgument,
                          "Invalid procedure call or argument: " + std::string(what) + place(line, source) + " is " +
                              std::to_string(value) + ", where " + std::string(codes) + " can be held",
                          line);
}

// The line is taken before the value is read, so the message names the line on which the value
// stands.
int read_code(TextReader& r, std::string_view what, int lo, int hi, std::string_view codes, const std::string& source) {
    const int line = r.line_number();
    const int value = r.read_int16(what);
    check_code(value, lo, hi, what, codes, line, source);
    return value;
}

// Same as read_code, but reports a subscript out of range, as a count that would index arrays.
int read_count(TextReader& r, std::string_view what, int lo, int hi, const std::string& source) {
    const int line = r.line_number();
    const int value = r.read_int16(what);
    check_count(value, lo, hi, what, line, source);
    return value;
}

// Each title is the whole of its own line, so it may hold commas.
void read_titles(TextReader& r, ModelState& f) {
    f.project_title = r.read_line("the project title");
    f.data_set_title = r.read_line("the data set title");
    f.input_by = r.read_line("the name of the author");
}

// The line number is taken after the water weight, at the three counts, so a count fault points at
// them. derive_counts runs only after check_layer_counts has passed, so derived counts come from
// counts in range.
int read_layer_counts(TextReader& r, ModelState& f, const std::string& source) {
    f.water_unit_weight = r.read_float("the unit weight of water");
    const int line = r.line_number();
    f.layer_count = r.read_int16("the number of layers");
    f.piezo_surface_count = r.read_int16("the number of piezometric surfaces");
    f.discontinuity_count = r.read_int16("the number of discontinuities");
    const int ns = check_layer_counts(f.layer_count, f.piezo_surface_count, f.discontinuity_count, line, source);
    derive_counts(f);
    return ns;
}

// All three counts are read before any is checked, and the message names the line where the
// columns stood.
void read_grid_counts(TextReader& r, ModelState& f, const std::string& source) {
    const int line = r.line_number();
    f.grid_cols = r.read_int16("the number of grid columns");
    f.grid_rows = r.read_int16("the number of grid rows");
    f.section_count = r.read_int16("the number of cross-sections");
    check_grid_counts(f.grid_cols, f.grid_rows, f.section_count, line, source);
}

namespace {

// Horizontal cohesion, vertical cohesion, then the two friction angles in the same order.
void read_coulomb_strength(TextReader& r, ModelState& f, int m) {
    f.material_cohesion(m) = r.read_float("a cohesion");
    f.material_cohesion_vertical(m) = r.read_float("a cohesion");
    f.material_friction_angle(m) = r.read_float("a friction angle");
    f.material_friction_angle_vertical(m) = r.read_float("a friction angle");
}

// The four Non-linear strength values, in the order the writer puts them.
void read_nonlinear_strength(TextReader& r, ModelState& f, int m) {
    f.material_coefficient_a(m) = r.read_float("coefficient A");
    f.material_coefficient_b(m) = r.read_float("coefficient B");
    f.material_uniaxial_strength(m) = r.read_float("a uniaxial strength");
    f.material_coefficient_d(m) = r.read_float("coefficient D");
}

// The pore-pressure value and its B-bar coefficient, one pair.
void read_pore_pressure(TextReader& r, ModelState& f, int m) {
    f.material_pore_pressure(m) = r.read_float("a pore pressure");
    f.material_bbar(m) = r.read_float("a B bar coefficient");
}

// The point count is checked before the loop, so at most kLinePoints pairs are read. A line
// numbered above kSurfaces is still read through, keeping the reader in step with the file, but
// nothing of it is stored.
void read_section_line(TextReader& r, ModelState& f, int s, int k, const std::string& source) {
    const int line = r.line_number();
    const int n = r.read_int16("a number of points");
    check_count(n, 0, file_limits::kLinePoints,
                "the number of points of surface " + std::to_string(k) + " on section " + std::to_string(s), line,
                source);
    const bool kept = k <= file_limits::kSurfaces;
    if (kept) f.section_point_count(s, k) = static_cast<std::int16_t>(n);
    for (int p = 1; p <= n; ++p) {
        const float y = r.read_float("the Y of a point");
        const float z = r.read_float("the Z of a point");
        if (kept) {
            f.section_point_y(s, p, k) = y;
            f.section_point_z(s, p, k) = z;
        }
    }
}

}  // namespace

// The type code is read and checked before any strength value, so a bad code stops the read at its
// own line. The DataFile layout holds all eight strength values whatever the type. The other
// layout holds only the four that the type uses.
void read_material(TextReader& r, ModelState& f, int m, MaterialLayout layout, const std::string& source) {
    f.material_names(m) = r.read_line("the name of a material");
    f.material_unit_weight(m) = r.read_float("a unit weight");
    // 0 is a type not yet chosen, which the solutions and the data check take
    // as Coulomb; a code no strength type has would pass every check unseen.
    f.material_type(m) = static_cast<std::int16_t>(read_code(r, "the type of material " + std::to_string(m),
                                                             kMaterialNotChosen, kWater, kMaterialTypeCodes, source));
    if (layout == MaterialLayout::DataFile) {
        read_coulomb_strength(r, f, m);
        read_nonlinear_strength(r, f, m);
        read_pore_pressure(r, f, m);
        // The pair is stored twice; the later one is kept.
        read_pore_pressure(r, f, m);
    } else {
        if (f.material_type(m) == kNonLinear) read_nonlinear_strength(r, f, m);
        else read_coulomb_strength(r, f, m);
        read_pore_pressure(r, f, m);
    }
}

// Each section is its X followed by `lines` point lists, one per surface line, in surface order.
void read_sections(TextReader& r, ModelState& f, int lines, const std::string& source) {
    for (int s = 1; s <= f.section_count; ++s) {
        f.section_x(s) = r.read_float("the X of a cross-section");
        for (int k = 1; k <= lines; ++k) read_section_line(r, f, s, k, source);
    }
}

// plane_count has been read and checked by the caller before this loop indexes the planes.
void read_planes(TextReader& r, ModelState& f) {
    for (int n = 1; n <= f.plane_count; ++n) {
        f.plane_x(n) = r.read_float("a wedge plane value");
        f.plane_y(n) = r.read_float("a wedge plane value");
        f.plane_z(n) = r.read_float("a wedge plane value");
        f.plane_discontinuity(n) = r.read_float("a wedge plane value");
        f.plane_dip(n) = r.read_float("a wedge plane value");
        f.plane_dip_direction(n) = r.read_float("a wedge plane value");
    }
}

// external_force_count has been checked by the caller against file_limits::kForces before the
// loop.
void read_forces(TextReader& r, ModelState& f) {
    for (int k = 1; k <= f.external_force_count; ++k) {
        f.external_force_horizontal_component(k) = r.read_float("an external force value");
        f.external_force_vertical_component(k) = r.read_float("an external force value");
        f.external_force_point_x(k) = r.read_float("an external force value");
        f.external_force_point_y(k) = r.read_float("an external force value");
        f.external_force_point_z(k) = r.read_float("an external force value");
    }
}

// The stage is made on the heap, empty, for one read.
std::unique_ptr<ModelState> new_stage() { return std::make_unique<ModelState>(); }

// The State's grid counts are set before allocate_grid_arrays_checked, which sizes from them. On
// failure the three counts are put back as they were and kOutOfMemory is thrown, naming e.g. "the
// grid of 11 rows and 21 columns with 5 surfaces of a.dat".
void commit_grid(State& st, int rows, int cols, int surfaces, const std::string& source) {
    const auto old_rows = st.grid_rows;
    const auto old_cols = st.grid_cols;
    const auto old_surfaces = st.surface_count;
    st.grid_rows = static_cast<std::int16_t>(rows);
    st.grid_cols = static_cast<std::int16_t>(cols);
    st.surface_count = static_cast<std::int16_t>(surfaces);
    if (allocate_grid_arrays_checked(st, false)) return;
    st.grid_rows = old_rows;
    st.grid_cols = old_cols;
    st.surface_count = old_surfaces;
    throw RunTimeError(file_error_number::kOutOfMemory,
                       "Out of memory: the grid of " + std::to_string(rows) + " rows and " + std::to_string(cols) +
                           " columns with " + std::to_string(surfaces) + " surfaces" +
                           (source.empty() ? std::string() : " of " + source) + " does not fit in memory");
}

// Copies the titles, the counts and the grid extent with the spacings the parser derived;
// interpolation_method is copied by the caller.
void commit_heading(State& st, const ModelState& f) {
    st.project_title = f.project_title;
    st.data_set_title = f.data_set_title;
    st.input_by = f.input_by;
    st.axisymmetric_axis_x = f.axisymmetric_axis_x;
    st.axisymmetric_axis_y = f.axisymmetric_axis_y;
    st.water_unit_weight = f.water_unit_weight;
    st.layer_count = f.layer_count;
    st.piezo_surface_count = f.piezo_surface_count;
    st.discontinuity_count = f.discontinuity_count;
    st.layer_piezo_count = f.layer_piezo_count;
    st.material_count = f.material_count;
    st.grid_ymin = f.grid_ymin;
    st.grid_ymax = f.grid_ymax;
    st.grid_xmin = f.grid_xmin;
    st.grid_xmax = f.grid_xmax;
    st.grid_dx = f.grid_dx;
    st.grid_dy = f.grid_dy;
    st.section_count = f.section_count;
}

// Copies materials 1..count from the stage, every strength field whatever the type.
void commit_materials(State& st, const ModelState& f, int count) {
    for (int m = 1; m <= count; ++m) {
        st.material_names(m) = f.material_names(m);
        st.material_type(m) = f.material_type(m);
        st.material_unit_weight(m) = f.material_unit_weight(m);
        st.material_cohesion(m) = f.material_cohesion(m);
        st.material_cohesion_vertical(m) = f.material_cohesion_vertical(m);
        st.material_friction_angle(m) = f.material_friction_angle(m);
        st.material_friction_angle_vertical(m) = f.material_friction_angle_vertical(m);
        st.material_coefficient_a(m) = f.material_coefficient_a(m);
        st.material_coefficient_b(m) = f.material_coefficient_b(m);
        st.material_uniaxial_strength(m) = f.material_uniaxial_strength(m);
        st.material_coefficient_d(m) = f.material_coefficient_d(m);
        st.material_pore_pressure(m) = f.material_pore_pressure(m);
        st.material_bbar(m) = f.material_bbar(m);
    }
}

// Copies only the first n points of each line, n being that line's staged point count.
void commit_sections(State& st, const ModelState& f, int sections, int lists) {
    for (int s = 1; s <= sections; ++s) {
        st.section_x(s) = f.section_x(s);
        for (int k = 1; k <= lists; ++k) {
            const int n = f.section_point_count(s, k);
            st.section_point_count(s, k) = f.section_point_count(s, k);
            for (int p = 1; p <= n; ++p) {
                st.section_point_y(s, p, k) = f.section_point_y(s, p, k);
                st.section_point_z(s, p, k) = f.section_point_z(s, p, k);
            }
        }
    }
}

// The count is set first; the loop then copies planes 1..plane_count.
void commit_planes(State& st, const ModelState& f) {
    st.plane_count = f.plane_count;
    for (int n = 1; n <= f.plane_count; ++n) {
        st.plane_x(n) = f.plane_x(n);
        st.plane_y(n) = f.plane_y(n);
        st.plane_z(n) = f.plane_z(n);
        st.plane_discontinuity(n) = f.plane_discontinuity(n);
        st.plane_dip(n) = f.plane_dip(n);
        st.plane_dip_direction(n) = f.plane_dip_direction(n);
    }
}

// As commit_planes, for the external forces.
void commit_forces(State& st, const ModelState& f) {
    st.external_force_count = f.external_force_count;
    for (int k = 1; k <= f.external_force_count; ++k) {
        st.external_force_horizontal_component(k) = f.external_force_horizontal_component(k);
        st.external_force_vertical_component(k) = f.external_force_vertical_component(k);
        st.external_force_point_x(k) = f.external_force_point_x(k);
        st.external_force_point_y(k) = f.external_force_point_y(k);
        st.external_force_point_z(k) = f.external_force_point_z(k);
    }
}

}  // namespace project_file

namespace {

using namespace project_file;

// ---- writing ------------------------------------------------------------------------

// One line of items, each in its own print zone.
template <typename... Items>
void put_line(TextWriter& w, const Items&... items) {
    // Puts a comma before every item but the first. An int16 is written as a whole number and a
    // string as a text item. Anything else is a float, which must be finite.
    bool first = true;
    auto one = [&](const auto& item) {
        if (!first) w.comma();
        first = false;
        using T = std::decay_t<decltype(item)>;
        if constexpr (std::is_same_v<T, std::int16_t>) {
            w.num(static_cast<int>(item));
        } else if constexpr (std::is_same_v<T, std::string>) {
            w.text(item);
        } else {
            // An infinite or undefined value would make a file that cannot be
            // read back.
            if (!std::isfinite(item)) {
                // The line being written is the number of line breaks already in the text plus
                // one.
                const auto line = std::count(w.str().begin(), w.str().end(), '\n') + 1;
                throw RunTimeError(error_number::kOverflow, "Overflow: the value for line " + std::to_string(line) +
                                                                " of the project file is not a finite number");
            }
            w.num(item);
        }
    };
    (one(items), ...);
    w.end_line();
}

// Either a CR or an LF counts, since a file line ends at either.
bool has_line_break(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// Every refusal of a text ends in "cannot be written into a project file"; `what` supplies the
// cause.
[[noreturn]] void refuse_text(const std::string& what) {
    throw RunTimeError(file_error_number::kInvalidArgument,
                       "Invalid procedure call or argument: " + what + " cannot be written into a project file");
}

// A text written on a line of its own and read back as the whole line.
void check_line_text(const std::string& s, const std::string& what) {
    // A line break would split the text over two lines and shift every item after it.
    if (has_line_break(s)) refuse_text(what + " holds a line break and");
}

// A grid-file name as a text item: plain when it reads back whole, otherwise in
// quotation marks.
std::string grid_file_item(const std::string& name, int k) {
    // A name is plain when the reader gives it back whole: not empty, no comma, not starting with
    // a quotation mark, no blank or tab at either end. So "my grid.grd" is written as it stands,
    // while "a,b.grd" and an empty name are quoted. A non-plain name that holds a quotation mark
    // cannot be quoted and is refused.
    const std::string what = "the grid file name of surface " + std::to_string(k);
    if (has_line_break(name)) refuse_text(what + " holds a line break and");
    const bool plain = name.find(',') == std::string::npos && !name.empty() && name.front() != '"' &&
                       name.front() != ' ' && name.front() != '\t' && name.back() != ' ' && name.back() != '\t';
    if (plain) return name;
    if (name.find('"') != std::string::npos)
        refuse_text(what + " holds a quotation mark and a comma or blanks at its ends, and");
    return "\"" + name + "\"";
}

// Every check runs before any writing, so a refusal throws before the text is begun. In a cut the
// grid columns become the point count of each section line. The grid's elevations must then cover
// cut_row, the grid and all ns surfaces. Without a cut each stored section line's point count must
// fit.
void check_writable(const State& st, int cut_row) {
    const std::string none;
    const int ns = check_layer_counts(st.layer_count, st.piezo_surface_count, st.discontinuity_count, 0, none);
    check_grid_counts(st.grid_cols, st.grid_rows, st.section_count, 0, none);
    check_count(st.plane_count, 0, file_limits::kPlanes, "the number of wedge planes", 0, none);
    check_count(st.external_force_count, 0, file_limits::kForces, "the number of external forces", 0, none);
    if (cut_row > 0) {
        check_count(st.grid_cols, 1, file_limits::kLinePoints,
                    "the number of grid columns (the points of a section line)", 0, none);
        const auto& g = st.surface_elevation;
        if (cut_row > st.grid_rows || g.rows() < st.grid_rows || g.cols() < st.grid_cols || g.surfaces() < ns)
            throw RunTimeError(file_error_number::kSubscriptOutOfRange,
                               "Subscript out of range: the surfaces on the grid do not match the grid");
    } else {
        for (int s = 1; s <= st.section_count; ++s)
            for (int k = 1; k <= ns; ++k)
                check_count(st.section_point_count(s, k), 0, file_limits::kLinePoints,
                            "the number of points of surface " + std::to_string(k) + " on section " + std::to_string(s),
                            0, none);
    }
    check_line_text(st.project_title, "the project title");
    check_line_text(st.data_set_title, "the data set title");
    check_line_text(st.input_by, "the name of the author");
    for (int m = 1; m <= st.layer_count + st.discontinuity_count; ++m)
        check_line_text(st.material_names(m), "the name of material " + std::to_string(m));
    for (int k = 1; k <= ns; ++k) (void)grid_file_item(st.surface_grd_file(k), k);
}

}  // namespace

// Writes items in the order parse_data_file reads them; title_suffix is added to the data set
// title only in a cut.
void write_project_text(State& st, TextWriter& w, int cut_row, const std::string& title_suffix) {
    check_writable(st, cut_row);
    const bool cut = cut_row > 0;
    // A section file lies on X = 1: every X is moved by the same amount as the
    // cut row, so that the section reopens as the same model.
    const double cut_x = cut ? static_cast<double>(grid_node_x(st, cut_row)) : 0.0;
    const auto section_x = [&](float x) { return cut ? static_cast<float>(static_cast<double>(x) - cut_x + 1.0) : x; };
    // The external forces of the section: those that act on the cut row, whose
    // nearest grid row it is (as the solvers place them).
    std::vector<int> forces;
    for (int f = 1; f <= st.external_force_count; ++f) {
        if (cut) {
            const double q = static_cast<double>((st.external_force_point_x(f) - st.grid_xmin) / st.grid_dx);
            const double row = 1.0 + round_half_even(q);
            if (row != static_cast<double>(cut_row)) continue;
        }
        forces.push_back(f);
    }

    w.line(st.project_title);
    w.line(cut ? st.data_set_title + title_suffix : st.data_set_title);
    w.line(st.input_by);
    // These counts were checked in check_writable against the same bounds the reader uses.
    put_line(w, st.water_unit_weight, st.layer_count, st.piezo_surface_count, st.discontinuity_count);

    // The surface count for the loops below is derived again from the counts just written.
    derive_counts(st);
    const int ns = st.surface_count;

    const std::int16_t one = 1;
    if (cut) {
        // A cut is one grid row: X runs from 1 to 1, rows 1, one cross-section; the reader then
        // takes the X spacing as 1.
        put_line(w, st.grid_ymin, st.grid_ymax, 1.0f, 1.0f);
        put_line(w, st.grid_cols, one, one);
    } else {
        put_line(w, st.grid_ymin, st.grid_ymax, st.grid_xmin, st.grid_xmax);
        put_line(w, st.grid_cols, st.grid_rows, st.section_count);
    }
    // The section's one cross-section holds every surface: read back orthogonally.
    const std::int16_t method = cut ? std::int16_t{1} : st.interpolation_method;
    put_line(w, method, section_x(st.axisymmetric_axis_x), st.axisymmetric_axis_y);

    // An empty name is replaced in memory too, so the State matches the file.
    for (int m = 1; m <= st.material_count; ++m) {
        if (st.material_names(m).empty()) st.material_names(m) = "Material";
        w.line(st.material_names(m));
        put_line(w, st.material_unit_weight(m), st.material_type(m), st.material_cohesion(m),
                 st.material_cohesion_vertical(m), st.material_friction_angle(m),
                 st.material_friction_angle_vertical(m));
        // The pore-pressure pair is written twice because the DataFile layout reads it twice and
        // keeps the later one.
        put_line(w, st.material_coefficient_a(m), st.material_coefficient_b(m), st.material_uniaxial_strength(m),
                 st.material_coefficient_d(m), st.material_pore_pressure(m), st.material_bbar(m),
                 st.material_pore_pressure(m), st.material_bbar(m));
    }

    for (int k = 1; k <= ns; ++k) {
        // The placeholder "*.GRD" is also stored into the State for an empty name.
        if (st.surface_grd_file(k).empty()) st.surface_grd_file(k) = "*.GRD";
        // In a cut every surface is given as cross-section based, since the single section carries
        // them all.
        const std::int16_t method = cut ? kInputCrossSections : st.surface_input_method(k);
        put_line(w, method, st.surface_depth(k), grid_file_item(st.surface_grd_file(k), k));
    }

    if (cut) {
        // One section holding every surface along the row; Y runs as a sum of
        // the spacing, point after point.
        put_line(w, 1.0f);
        for (int k = 1; k <= ns; ++k) {
            put_line(w, st.grid_cols);
            const float* z = st.surface_elevation.row(k, cut_row);
            // Y is summed point by point from grid_ymin, so with ymin 0 and dy 5 the points lie at
            // 0, 5, 10 and onward.
            float y = st.grid_ymin;
            for (int j = 1; j <= st.grid_cols; ++j) {
                put_line(w, y, z[j]);
                y += st.grid_dy;
            }
        }
    } else {
        // Without a cut, the stored sections are written as they are, each line's point count
        // before its points.
        for (int s = 1; s <= st.section_count; ++s) {
            put_line(w, st.section_x(s));
            for (int k = 1; k <= ns; ++k) {
                const int n = st.section_point_count(s, k);
                put_line(w, st.section_point_count(s, k));
                for (int p = 1; p <= n; ++p) put_line(w, st.section_point_y(s, p, k), st.section_point_z(s, p, k));
            }
        }
    }

    // From here on, only X values pass through section_x; Y and Z stay as they are.
    put_line(w, st.base_z);
    put_line(w, section_x(st.ellipsoid_centre_x), st.ellipsoid_centre_y, st.ellipsoid_centre_z,
             st.tangent_plane_elevation, st.ellipsoid_aspect_ratio, st.ellipsoid_radius);
    put_line(w, st.grid_search_upper_left_y, st.grid_search_upper_left_z, st.grid_search_lower_right_y,
             st.grid_search_lower_right_z, st.grid_search_tangent_spacing, st.grid_search_points_y,
             st.grid_search_points_z, st.common_point_y, st.common_point_z);
    put_line(w, st.auto_search_start_y, st.auto_search_start_z, st.auto_search_centre_spacing,
             st.auto_search_tangent_spacing);
    put_line(w, st.plane_count);
    for (int n = 1; n <= st.plane_count; ++n)
        put_line(w, section_x(st.plane_x(n)), st.plane_y(n), st.plane_z(n), st.plane_discontinuity(n), st.plane_dip(n),
                 st.plane_dip_direction(n));
    // Only the forces kept above are counted, and in a cut each is put at X = 1.
    put_line(w, static_cast<std::int16_t>(forces.size()));
    for (const int f : forces)
        put_line(w, st.external_force_horizontal_component(f), st.external_force_vertical_component(f),
                 cut ? 1.0f : st.external_force_point_x(f), st.external_force_point_y(f), st.external_force_point_z(f));
    // The tension crack values are written whatever the mode, since the reader reads all four.
    put_line(w, st.tension_crack_mode, st.tension_crack_y, st.tension_crack_depth, st.tension_crack_water_percent);
    // The last item of the file.
    put_line(w, st.earthquake_acceleration);
}

// The whole text is built in memory before save_text_file is called, so a refusal or an overflow
// thrown while writing comes before the file is touched. ReadBack is the number form the writer is
// given for this file.
FileStatus write_data_file(State& st, const std::filesystem::path& path) {
    auto& pointer = pointer_or_silent(st.services.pointer);
    pointer.show_busy();
    const FileStatus status = file_status_of([&] {
        TextWriter w(NumberForm::ReadBack);
        write_project_text(st, w);
        save_text_file(path, w.str());
    });
    pointer.restore();
    return status;
}

// ---- reading ------------------------------------------------------------------------

namespace {

// Reads the whole file into the stage, checking every count before it is used.
void parse_data_file(TextReader& r, ModelState& f, const std::string& source) {
    // The reading order must match write_project_text item for item; ns is known only once the
    // counts are checked.
    read_titles(r, f);
    const int ns = read_layer_counts(r, f, source);

    // Taken before the four extent values, so an empty or reversed extent is reported at their
    // line.
    const int extent_line = r.line_number();
    f.grid_ymin = r.read_float("the least Y of the grid");
    f.grid_ymax = r.read_float("the greatest Y of the grid");
    f.grid_xmin = r.read_float("the least X of the grid");
    f.grid_xmax = r.read_float("the greatest X of the grid");
    read_grid_counts(r, f, source);
    // A grid of several lines along a direction spans a positive extent along it:
    // the spacings, areas and weights all follow from it.
    const bool y_bad = f.grid_cols > 1 && !(f.grid_ymin < f.grid_ymax);
    const bool x_bad = f.grid_rows > 1 && !(f.grid_xmin < f.grid_xmax);
    if (y_bad || x_bad)
        throw FileFormatError(file_error_number::kInvalidArgument,
                              std::string(kIncorrectGrid) + ": the grid's extent along " + (y_bad ? "Y" : "X") +
                                  place(extent_line, source) + " is empty or reversed",
                              extent_line);
    // E.g. X from 0 to 100 over 11 rows gives a spacing of 10; a single row or column gets 1.
    f.grid_dx = f.grid_rows > 1 ? (f.grid_xmax - f.grid_xmin) / static_cast<float>(f.grid_rows - 1) : 1.0f;
    f.grid_dy = f.grid_cols > 1 ? (f.grid_ymax - f.grid_ymin) / static_cast<float>(f.grid_cols - 1) : 1.0f;

    f.interpolation_method = static_cast<std::int16_t>(
        read_code(r, "the interpolation method", 1, 3, "1 (orthogonal), 2 (oblique) or 3 (axisymmetric)", source));
    f.axisymmetric_axis_x = r.read_float("the X of the axis");
    f.axisymmetric_axis_y = r.read_float("the Y of the axis");

    // material_count comes from derive_counts, called in read_layer_counts after the counts passed
    // their check.
    for (int m = 1; m <= f.material_count; ++m) read_material(r, f, m, MaterialLayout::DataFile, source);

    for (int k = 1; k <= ns; ++k) {
        f.surface_input_method(k) = static_cast<std::int16_t>(
            read_code(r, "the input method of surface " + std::to_string(k), 0, 2,
                      "0 (cross-section based), 1 (grid file) or 2 (constant depth)", source));
        f.surface_depth(k) = r.read_float("a surface depth");
        // The name is read as a text item, so a quoted name with commas or end blanks comes back
        // whole.
        f.surface_grd_file(k) = r.read_text("a grid file name");
    }

    // Each section holds one point list for each of the ns surface lines.
    read_sections(r, f, ns, source);

    f.base_z = r.read_float("the base of Z");
    f.ellipsoid_centre_x = r.read_float("the ellipsoid centre X");
    f.ellipsoid_centre_y = r.read_float("the ellipsoid centre Y");
    f.ellipsoid_centre_z = r.read_float("the ellipsoid centre Z");
    f.tangent_plane_elevation = r.read_float("the tangent plane elevation");
    f.ellipsoid_aspect_ratio = r.read_float("the ellipsoid aspect ratio");
    f.ellipsoid_radius = r.read_float("the ellipsoid radius");
    f.grid_search_upper_left_y = r.read_float("a grid search value");
    f.grid_search_upper_left_z = r.read_float("a grid search value");
    f.grid_search_lower_right_y = r.read_float("a grid search value");
    f.grid_search_lower_right_z = r.read_float("a grid search value");
    f.grid_search_tangent_spacing = r.read_float("a grid search value");
    f.grid_search_points_y = r.read_float("a grid search value");
    f.grid_search_points_z = r.read_float("a grid search value");
    f.common_point_y = r.read_float("a grid search value");
    f.common_point_z = r.read_float("a grid search value");
    f.auto_search_start_y = r.read_float("an automatic search value");
    f.auto_search_start_z = r.read_float("an automatic search value");
    f.auto_search_centre_spacing = r.read_float("an automatic search value");
    f.auto_search_tangent_spacing = r.read_float("an automatic search value");

    // Checked before read_planes uses the count as its bound.
    f.plane_count =
        static_cast<std::int16_t>(read_count(r, "the number of wedge planes", 0, file_limits::kPlanes, source));
    read_planes(r, f);

    f.external_force_count =
        static_cast<std::int16_t>(read_count(r, "the number of external forces", 0, file_limits::kForces, source));
    read_forces(r, f);

    // Mode 0 has no crack, but its Y, depth and water are still read.
    f.tension_crack_mode = static_cast<std::int16_t>(
        read_code(r, "the tension crack mode", 0, 2, "0 (none), 1 (by Y-coordinate) or 2 (by depth)", source));
    f.tension_crack_y = r.read_float("the tension crack Y");
    f.tension_crack_depth = r.read_float("the tension crack depth");
    f.tension_crack_water_percent = r.read_float("the water in the tension crack");
    f.earthquake_acceleration = r.read_float("the earthquake acceleration");
}

// Puts the staged project into the project in memory. The grid arrays come
// first: when they cannot be made nothing has changed.
void commit_data_file(State& st, const ModelState& f, const std::string& source) {
    // If the grid arrays cannot be made, commit_grid throws before any other State field is
    // touched.
    commit_grid(st, f.grid_rows, f.grid_cols, f.surface_count, source);
    const int ns = f.surface_count;

    commit_heading(st, f);
    st.interpolation_method = f.interpolation_method;

    commit_materials(st, f, f.material_count);
    // Grid file names are only stored here; their elevations are read after the commit.
    for (int k = 1; k <= ns; ++k) {
        st.surface_input_method(k) = f.surface_input_method(k);
        st.surface_depth(k) = f.surface_depth(k);
        st.surface_grd_file(k) = f.surface_grd_file(k);
    }
    // Section lists are copied for the same ns lines that were read.
    commit_sections(st, f, f.section_count, ns);

    st.base_z = f.base_z;
    st.ellipsoid_centre_x = f.ellipsoid_centre_x;
    st.ellipsoid_centre_y = f.ellipsoid_centre_y;
    st.ellipsoid_centre_z = f.ellipsoid_centre_z;
    st.tangent_plane_elevation = f.tangent_plane_elevation;
    st.ellipsoid_aspect_ratio = f.ellipsoid_aspect_ratio;
    st.ellipsoid_radius = f.ellipsoid_radius;
    st.grid_search_upper_left_y = f.grid_search_upper_left_y;
    st.grid_search_upper_left_z = f.grid_search_upper_left_z;
    st.grid_search_lower_right_y = f.grid_search_lower_right_y;
    st.grid_search_lower_right_z = f.grid_search_lower_right_z;
    st.grid_search_tangent_spacing = f.grid_search_tangent_spacing;
    st.grid_search_points_y = f.grid_search_points_y;
    st.grid_search_points_z = f.grid_search_points_z;
    st.common_point_y = f.common_point_y;
    st.common_point_z = f.common_point_z;
    st.auto_search_start_y = f.auto_search_start_y;
    st.auto_search_start_z = f.auto_search_start_z;
    st.auto_search_centre_spacing = f.auto_search_centre_spacing;
    st.auto_search_tangent_spacing = f.auto_search_tangent_spacing;
    commit_planes(st, f);
    commit_forces(st, f);
    st.tension_crack_mode = f.tension_crack_mode;
    st.tension_crack_y = f.tension_crack_y;
    st.tension_crack_depth = f.tension_crack_depth;
    st.tension_crack_water_percent = f.tension_crack_water_percent;
    st.earthquake_acceleration = f.earthquake_acceleration;
}

}  // namespace

// The busy pointer is shown for the whole read, grid files included, and restored before the
// return.
FileStatus read_data_file(State& st, const std::filesystem::path& path) {
    auto& pointer = pointer_or_silent(st.services.pointer);
    pointer.show_busy();
    const FileStatus status = read_staged(path, parse_data_file, [&](const ModelState& f, const std::string& source) {
        commit_data_file(st, f, source);
    });
    if (status.ok()) {
        // Grid-file surfaces, looked for beside this file: a missing or wrong
        // grid file is reported by the grid-file reader and does not end the
        // read; the surface stays marked unread (surface_grd_unread). A sliding
        // surface read so is made ready by the command that opens the project.
        const std::string project_file = path.string();
        // Only grid-file surfaces are read here, with the project's path given so that their files
        // are sought beside it.
        for (int k = 1; k <= st.surface_count; ++k)
            if (st.surface_input_method(k) == kInputGridFile)
                (void)read_grd_values(st, st.surface_grd_file(k), k, project_file);
        // The data menus are enabled and the 3D menus updated only after a read that succeeded.
        auto& window = main_window_or_silent(st.services.main_window);
        window.set_data_menus_enabled(true);
        window.update_3d_menus();
    }
    pointer.restore();
    return status;
}

}  // namespace vek
