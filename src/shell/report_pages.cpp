/*
 * Plans and draws the printed and previewed report. plan_report splits the present report lists
 * into pages by counting lines, draw_report_page draws one page of that plan through PageWriter,
 * and printrep ties the two together for a preview or a printer. The first page carries the
 * snapshot of the chosen drawing, the project heading and, when a solution is shown, its result
 * block, which reduces the room left for lists. Later pages start at the top margin. Positions are
 * in inches on an 8.5-inch-wide scale.
 */
#include "shell/report_pages.h"

#include <algorithm>
#include <string>

#include "model/project_codes.h"
#include "model/state.h"
#include "platform/numtext.h"
#include "render/colour_text.h"
#include "render/view_port.h"

namespace vek {

namespace {

constexpr double kPageWidth = 8.5;
constexpr double kTopMargin = 0.7;
constexpr double kPictureHeight = 4.5;  // from the top margin to below the heading's first line
// The first heading line stands 0.3 inch above the bottom of the picture's band;
// the picture keeps a band of its own above it, 0.1 inch clear of the text.
constexpr double kHeadingTop = kTopMargin + kPictureHeight - 0.3;
constexpr double kPictureBand = kHeadingTop - 0.1 - kTopMargin;
constexpr double kLabelX = 1.25;
constexpr double kHeadingValueX = 2.25;
constexpr double kResultValueX = 2.85;
constexpr double kCrackValueX = 2.75;
constexpr double kRuleRight = 7.25;
// Vertical advance from one table row to the next, 3/16 inch.
constexpr double kRowStep = 0.1875;
// Left edge and side of the colour square drawn before the name of each material row.
constexpr double kSquareX = 1.1;
constexpr double kSquareSide = 0.0625;
constexpr const char* kFontName = "Times New Roman";

// A column of a printed table: its heading (one or two lines) and where the
// heading and the field are written.
struct Column {
    const char* line1;
    const char* line2;
    // heading_x and field_x differ only where a value is indented under its heading, as Friction
    // Angle is in the material table (4.5 against 4.5625).
    double heading_x;
    double field_x;
};

// A column array with its length. The pair is null and 0 for a list that has no table.
struct TableLayout {
    const Column* columns;
    int count;
};

// Columns must follow the order of printed_fields: the name first, then each field of
// report_list_fields in turn. If the two orders disagree, values print under the wrong heading.
constexpr Column kMaterialColumns[] = {
    {"Name", "", 1.25, 1.25},           {"Unit", "Weight", 3.0, 3.0}, {"Cohesion", "", 3.875, 3.875},
    {"Friction", "Angle", 4.5, 4.5625}, {"Piezo", "#", 5.375, 5.375}, {"Press.", "Ratio", 5.9375, 5.9375},
    {"B-bar", "Coeff.", 6.65, 6.65},
};
constexpr Column kDiscontinuityColumns[] = {
    {"Name", "", 1.25, 1.25}, {"Cohesion", "", 3.0, 3.0},      {"Friction", "Angle", 3.9375, 3.9375},
    {"Piezo", "#", 5.0, 5.0}, {"Press.", "Ratio", 5.75, 5.75}, {"B-bar", "Coeff.", 6.65, 6.65},
};
constexpr Column kAnisotropicColumns[] = {
    {"Name", "", 1.25, 1.25},         {"Unit", "Weight", 2.5625, 2.5625},
    {"Cohesion", "", 3.1875, 3.1875}, {"Cohesion", "Vert.", 3.8125, 3.8125},
    {"Friction", "Angle", 4.5, 4.5},  {"Fi Angle", "Vert.", 5.0625, 5.0625},
    {"Piezo", "#", 5.6875, 5.6875},   {"Press.", "Ratio", 6.1875, 6.1875},
    {"B-bar", "Coeff.", 6.81, 6.81},
};
constexpr Column kNonLinearColumns[] = {
    {"Name", "", 1.25, 1.25},
    {"Unit", "Weight", 2.5625, 2.5625},
    {"Piezo", "#", 3.3125, 3.3125},
    {"Press.", "Ratio", 3.8125, 3.8125},
    {"B-bar", "Coeff.", 4.4375, 4.4375},
    {"Coeff.", "A", 5.0625, 5.0625},
    {"Coeff.", "B", 5.5625, 5.5625},
    {"Uniaxial", "Strength", 6.125, 6.125},
    {"Coeff.", "D", 6.81, 6.81},
};
constexpr Column kForceColumns[] = {
    {"Name", "", 1.25, 1.25},       {"Horizontal", "Force", 3.0, 3.0}, {"Vertical", "Force", 3.9375, 3.9375},
    {"X-Coordinate", "", 5.0, 5.0}, {"Y-Coordinate", "", 5.75, 5.75},  {"Z-Coordinate", "", 6.65, 6.65},
};

// N is deduced from the array itself, so the count always matches the table it describes.
template <int N>
constexpr TableLayout layout(const Column (&c)[N]) {
    return TableLayout{c, N};
}

// Any other list gets an empty layout, for which table draws its rules and prints no columns.
TableLayout table_layout(ReportList list) {
    switch (list) {
    case ReportList::Materials: return layout(kMaterialColumns);
    case ReportList::Discontinuities: return layout(kDiscontinuityColumns);
    case ReportList::Anisotropic: return layout(kAnisotropicColumns);
    case ReportList::NonLinear: return layout(kNonLinearColumns);
    case ReportList::ExternalForces: return layout(kForceColumns);
    default: return TableLayout{nullptr, 0};
    }
}

// Only rows of these lists get the colour square of their layer.
bool is_material_list(ReportList list) {
    return list == ReportList::Materials || list == ReportList::Anisotropic || list == ReportList::NonLinear;
}

// Piezo # and Press. Ratio as the printed tables write them: the literal "0"
// where the value does not apply.
std::string printed_piezo(const State& st, int m) {
    // A negative value names a piezometric surface, printed without its sign, and a positive value
    // is a pressure ratio. For example, -2 prints Piezo # 2 and Press. Ratio 0, 0.3 prints Piezo #
    // 0 and Press. Ratio 0.3, and 0 prints 0 in both.
    const float p = st.material_pore_pressure(m);
    return p < 0 ? number_text(-p) : std::string("0");
}
std::string printed_ratio(const State& st, int m) {
    const float p = st.material_pore_pressure(m);
    return p > 0 ? number_text(p) : std::string("0");
}

// The fields of one printed row, in column order. Numbers unrounded.
std::vector<std::string> printed_fields(const State& st, ReportList list, int n) {
    // The row name comes first, then one field for each report field of the list, with plain
    // number_text and no rounding pattern.
    std::vector<std::string> fields{report_row_name(st, list, n)};
    for (ReportField f : report_list_fields(list)) {
        if (f == ReportField::PiezoNumber) fields.push_back(printed_piezo(st, n));
        else if (f == ReportField::PressureRatio) fields.push_back(printed_ratio(st, n));
        else fields.push_back(number_text(report_field_value(st, f, n)));
    }
    return fields;
}

// Drawing of one page: the target, the font scale and the state.
class PageWriter {
public:
    PageWriter(State& st, Canvas& c, double s, bool shown) : st_(st), c_(c), s_(s), shown_(shown) {}

    // Sizes are multiples of the scale s, so a size of 8 is 8 on the printer and about 4.95 on the
    // preview (8 × 6.8 / 11).
    void font_size(double multiple) { c_.set_font_size(multiple * s_); }
    void plain() {
        c_.set_font_bold(false);
        c_.set_font_italic(false);
        c_.set_font_underline(false);
    }
    // A label at x 1.25 and, on the same line, a value at x.
    void pair(const std::string& label, double value_x, const std::string& value) {
        c_.set_current_x(kLabelX);
        c_.print_text(label);
        c_.set_current_x(value_x);
        c_.print_line(value);
    }
    void line_at_label(const std::string& text) {
        c_.set_current_x(kLabelX);
        c_.print_line(text);
    }
    void empty_line() { c_.print_line(); }
    // The line runs from the label column to 7.25 inches at the current y, and the width stays set
    // on the canvas afterwards.
    void rule(int width) {
        c_.set_draw_width(width);
        const double y = c_.current_y();
        c_.line(kLabelX, y, kRuleRight, y);
    }

    void first_page_head(const RasterImage& picture, bool shown, const std::string& date);
    void chunk(const ReportChunk& chunk, const std::vector<int>& rows);

private:
    void result_block();
    void table(ReportList list, const std::vector<int>& rows, int first, int count);
    void tension_crack();

    State& st_;
    Canvas& c_;
    double s_;
    bool shown_;  // the result of the shown solution is printed
};

void PageWriter::first_page_head(const RasterImage& picture, bool shown, const std::string& date) {
    // An empty snapshot leaves the band blank, and the heading still starts at kHeadingTop.
    if (!picture.empty()) {
        const PictureBox b = report_picture_box(picture.width, picture.height);
        c_.paint_picture(picture, b.left, b.top, b.width, b.height);
    }
    // The first text line, under the picture's band.
    c_.set_current_y(kHeadingTop);
    // Only the project line is bold and underlined. plain() then clears every style for the lines
    // that follow.
    font_size(8);
    c_.set_font_bold(true);
    c_.set_font_underline(true);
    pair("PROJECT:", kHeadingValueX, st_.project_title);
    plain();
    empty_line();
    pair("Input By:", kHeadingValueX, st_.input_by);
    pair("Date:", kHeadingValueX, date);
    empty_line();
    empty_line();
    // The result block is printed only for a shown solution, and report_first_page_lines shrinks
    // the first page's list room to match.
    if (shown) result_block();
}

void PageWriter::result_block() {
    // Method, rotation angle, water unit weight and earthquake acceleration come from the
    // conditions the solution was run with. The other figures are the state's results.
    const SolvedConditions& solved = st_.solved_conditions;
    c_.set_font_italic(true);
    line_at_label("Sliding Surface:");
    c_.set_font_italic(false);
    font_size(6);
    line_at_label(report_surface_kind_text(st_));
    line_at_label(report_method_text(st_));
    font_size(8);
    empty_line();

    c_.set_font_bold(true);
    pair("Factor of Safety:", kResultValueX, pattern_text(st_.factor_of_safety, "####0.00"));
    c_.set_font_bold(false);
    // Lambda takes one more line for interslice methods, which is why report_first_page_lines
    // allows them 7 list lines instead of 8.
    if (uses_interslice_forces(solved.method))
        pair("Coefficient Lambda:", kResultValueX, pattern_text(st_.lambda_coefficient, "#0.00"));
    pair("Slide Volume:", kResultValueX, pattern_text(st_.slide_volume, "####0.00"));
    pair("Slide Weight:", kResultValueX, pattern_text(st_.slide_weight, "####0.00"));
    pair("Unbalanced Force:", kResultValueX, pattern_text(st_.unbalanced_lateral_force, "####0.0000"));
    pair("Sliding Surface Area:", kResultValueX, pattern_text(st_.sliding_surface_area, "####0.00"));
    pair("No. of Active Columns:", kResultValueX, pattern_text(st_.active_column_count, "####0"));
    pair("Rotation angle:", kResultValueX, pattern_text(solved.rotation_angle, "####0.00"));
    pair("Centre Y:", kResultValueX, pattern_text(st_.moment_centre_y, "####0.00"));
    pair("Centre Z:", kResultValueX, pattern_text(st_.moment_centre_z, "####0.00"));
    line_at_label("Negative normal stresses in " + pattern_text(st_.negative_normal_percent, "##0") + "% of weight");
    // Each non-zero water thrust takes two lines here, and each one costs the first page one line
    // of list room.
    if (st_.toe_water_thrust != 0) {
        line_at_label("Total water thrust");
        pair("     (toe submergence):", kResultValueX, pattern_text(st_.toe_water_thrust, "####0.00"));
    }
    if (st_.crack_water_thrust != 0) {
        line_at_label("Total water thrust");
        pair("     (tension crack):", kResultValueX, pattern_text(st_.crack_water_thrust, "####0.00"));
    }
    empty_line();
    std::string unit;
    // The comparison is exact, so only the two offered values get a unit. For example, 9.8 prints
    // as a bare number.
    if (solved.water_unit_weight == 9.81f) unit = "9.81 (kN/cu.m)";
    else if (solved.water_unit_weight == 62.4f) unit = "62.4  (pcf)";
    else unit = plain_text(solved.water_unit_weight);  // a value the control parameters do not offer
    pair("Unit Weight of Water:", kResultValueX, unit);
    if (solved.earthquake_acceleration != 0)
        pair("Hor. Earthquake Accel.:", kResultValueX, pattern_text(solved.earthquake_acceleration, "####0.00"));
    empty_line();
    empty_line();
}

void PageWriter::chunk(const ReportChunk& chunk, const std::vector<int>& rows) {
    font_size(8);
    plain();
    c_.set_font_italic(true);
    // Every chunk prints its list's title, so a list split across pages shows the title again on
    // the next page.
    line_at_label(report_list_title(chunk.list));
    empty_line();
    // The tension crack has no table. The italic set for the title is turned off, and its label
    // and value pairs follow.
    if (chunk.list == ReportList::TensionCrack) {
        c_.set_font_italic(false);
        tension_crack();
        return;
    }
    table(chunk.list, rows, chunk.first_row, chunk.row_count);
}

void PageWriter::table(ReportList list, const std::vector<int>& rows, int first, int count) {
    const TableLayout t = table_layout(list);
    rule(2);
    // Each column prints its two heading lines starting at heading_top, just under the top rule.
    // The cursor then goes back to heading_top for the lines below.
    const double heading_top = c_.current_y() + 0.0125;
    font_size(6);
    for (int k = 0; k < t.count; ++k) {
        c_.set_current(t.columns[k].heading_x, heading_top);
        c_.print_line(t.columns[k].line1);
        c_.set_current_x(t.columns[k].heading_x);
        c_.print_line(t.columns[k].line2);
    }
    // Two heading lines below the heading top.
    c_.set_current(kLabelX, heading_top);
    c_.print_line();
    c_.print_line();
    c_.set_font_italic(false);
    rule(1);
    font_size(8);
    // Rows are placed at an explicit row_y, each one kRowStep below the last, starting 1/16 inch
    // under the lower heading rule.
    double row_y = c_.current_y() + 0.0625;

    // first and count index into rows, the list's row numbers. end is cut to rows.size(), so a
    // chunk reaching past the list prints only the rows that exist.
    const int end = std::min<int>(first + count, static_cast<int>(rows.size()));
    for (int r = first; r < end; ++r) {
        const int n = rows[static_cast<std::size_t>(r)];
        if (is_material_list(list)) {
            // The square's top sits 0.125 / 3.5 inch, about 0.036, below the row's y.
            const double top = row_y + 0.125 / 3.5;
            c_.filled_box(kSquareX, top, kSquareX + kSquareSide, top + kSquareSide,
                          colour_from_text(st_.layer_colours(std::clamp(n, 0, 51))));
        }
        const std::vector<std::string> fields = printed_fields(st_, list, n);
        // The loop stops at the shorter of columns and fields, so an extra value or column is
        // dropped instead of being read past its end.
        for (int k = 0; k < t.count && k < static_cast<int>(fields.size()); ++k) {
            c_.set_current(t.columns[k].field_x, row_y);
            c_.print_text(fields[static_cast<std::size_t>(k)]);
        }
        row_y += kRowStep;
    }
    // Rows were drawn by position, so the cursor is moved under the last row before the closing
    // rule.
    c_.set_current(kLabelX, row_y);
    rule(2);
    empty_line();
    empty_line();
}

void PageWriter::tension_crack() {
    const ReportCrack crack = report_crack(st_, shown_);
    const int mode = crack.mode;
    // Only kCrackAtY and kCrackByDepth print values, each with the water percentage. Any other
    // mode leaves only the title.
    if (mode == kCrackAtY) pair("Y-coordinate:", kCrackValueX, pattern_text(crack.y, "####0.00"));
    if (mode == kCrackByDepth) pair("Depth:", kCrackValueX, pattern_text(crack.depth, "####0.00"));
    if (mode == kCrackAtY || mode == kCrackByDepth)
        pair("% Filled by Water:", kCrackValueX, pattern_text(crack.water_percent, "####0.00"));
}

// Lines a list needs on a page: 3 plus one per row for a table (5 rows take 8), or 4 for the
// tension crack whatever rows holds.
int list_lines(ReportList list, int rows) { return list == ReportList::TensionCrack ? 4 : 3 + rows; }

}  // namespace

// With a shown solution the first page holds 8 list lines, or 7 for interslice methods, and one
// less for each non-zero water thrust. An interslice method with both thrusts therefore leaves 5.
int report_first_page_lines(const State& st, bool solution_shown) {
    if (!solution_shown) return kReportFirstPageLines;
    int lines = uses_interslice_forces(st.solved_conditions.method) ? 7 : 8;
    if (st.toe_water_thrust != 0) --lines;
    if (st.crack_water_thrust != 0) --lines;
    return lines;
}

ReportPlan plan_report(State& st, bool solution_shown) {
    // mattypes runs before any list's presence or rows are read.
    mattypes(st);
    ReportPlan plan;
    plan.pages.emplace_back();
    const int first_capacity = report_first_page_lines(st, solution_shown);
    // Lists are tried in code order from 1 to kReportListCount, and the report prints them in that
    // order.
    for (int code = 1; code <= kReportListCount; ++code) {
        const auto list = static_cast<ReportList>(code);
        const bool present = list == ReportList::TensionCrack ? report_crack(st, solution_shown).mode != kCrackNone
                                                              : report_list_present(st, list);
        if (!present) continue;
        const int rows = list == ReportList::TensionCrack ? 0 : static_cast<int>(report_list_rows(st, list).size());
        int next = 0;
        for (;;) {
            ReportPage* page = &plan.pages.back();
            // Only the first page has the reduced room. Every later page holds
            // kReportLaterPageLines.
            const bool first_page = plan.pages.size() == 1;
            const int capacity = first_page ? first_capacity : kReportLaterPageLines;
            const int need = list_lines(list, rows - next);
            // A list that fits in the room left goes on the current page whole, from row next
            // onward.
            if (page->report_list_lines + need <= capacity) {
                page->chunks.push_back(ReportChunk{list, next, rows - next});
                page->report_list_lines += need;
                break;
            }
            // A list that does not fit starts a new page when the current page is the first or
            // already holds lines. report_page_start records the list that begins the new page. A
            // list is split only on an empty later page.
            if (first_page || page->report_list_lines > 0) {
                // The list starts the next page.
                plan.pages.emplace_back();
                plan.pages.back().report_page_start = list;
                continue;
            }
            // Longer than a whole page: as many rows as fit, the rest on the next.
            const int take = capacity - list_lines(list, 0);
            page->chunks.push_back(ReportChunk{list, next, take});
            page->report_list_lines += list_lines(list, take);
            next += take;
            plan.pages.emplace_back();
            plan.pages.back().report_page_start = list;
        }
    }
    return plan;
}

RasterImage report_picture(State& st) {
    // No chosen window, a window closed since it was chosen, or a window without a canvas each
    // give an empty picture, and the band stays blank.
    if (!st.report_graphic_window) return {};
    ViewPort& views = views_or_silent(st.services.views);
    // A window closed since it was chosen is not made again just for its picture.
    if (!views.window_loaded(*st.report_graphic_window)) return {};
    Canvas* c = views.canvas(*st.report_graphic_window);
    return c ? c->snapshot() : RasterImage{};
}

// Fits the picture to the band's height at its own aspect ratio, narrows it to the page width when
// it is too wide, and centres it. For example, 800×400 gives width 8.2, height 4.1 and left 0.15,
// while 1000×400 gives width 8.5, height 3.4 and left 0. A size of zero or less leaves the default
// box.
PictureBox report_picture_box(int pixel_width, int pixel_height) {
    PictureBox b;
    if (pixel_width <= 0 || pixel_height <= 0) return b;
    const double ratio = static_cast<double>(pixel_width) / static_cast<double>(pixel_height);
    b.top = kTopMargin;
    b.width = kPictureBand * ratio;
    b.height = kPictureBand;
    if (b.width > kPageWidth) {
        b.width = kPageWidth;
        b.height = kPageWidth / ratio;
    }
    b.left = kPageWidth / 2 - b.width / 2;
    return b;
}

void draw_report_page(State& st, Canvas& target, std::int16_t flag, const ReportPlan& plan, int page,
                      const RasterImage& picture, bool solution_shown) {
    // The preview draws on a 12-inch page with fonts scaled by 6.8 / 11. The printer uses an
    // 11-inch page at scale 1.
    const bool printer = flag == kReportOnPrinter;
    const double s = printer ? 1.0 : 6.8 / 11.0;
    const double page_height = printer ? 11.0 : 12.0;
    target.set_scale(0, 0, kPageWidth, page_height);
    target.set_draw_width(1);
    FontSpec font;
    font.name = kFontName;
    font.size = 8 * s;
    target.set_font(font);
    // Scale, pen and font are set before the page check, so an out-of-range page leaves the target
    // prepared and empty.
    if (page < 1 || page > plan.page_count()) return;

    PageWriter w(st, target, s, solution_shown);
    if (page == 1) w.first_page_head(picture, solution_shown, report_date_text(st));
    else target.set_current(kLabelX, kTopMargin);
    std::vector<int> rows;
    ReportList rows_of = ReportList::None;
    // Rows are fetched again only when the list changes from the previous chunk, and consecutive
    // chunks of one list share them.
    for (const ReportChunk& chunk : plan.pages[static_cast<std::size_t>(page - 1)].chunks) {
        if (chunk.list != rows_of) {
            rows = report_list_rows(st, chunk.list);
            rows_of = chunk.list;
        }
        w.chunk(chunk, rows);
    }
}

int printrep(State& st, Canvas& target, std::int16_t flag) {
    const bool shown = report_solution_shown(st);
    const ReportPlan plan = plan_report(st, shown);
    const RasterImage picture = report_picture(st);
    const int pages = plan.page_count();
    // The plan always holds at least one page, so report_page can be clamped to 1..pages.
    const int from = std::clamp<int>(st.report_page, 1, pages);
    // Any target other than the printer draws only the single page from. The printer draws from
    // that page to the last.
    if (flag != kReportOnPrinter) {
        draw_report_page(st, target, flag, plan, from, picture, shown);
        return pages;
    }
    for (int p = from; p <= pages; ++p) {
        // A new page is started before each page after the first one drawn. If new_page fails, the
        // remaining pages are skipped, and the plan's page count is returned either way.
        if (p > from && !target.new_page()) break;
        draw_report_page(st, target, flag, plan, p, picture, shown);
    }
    return pages;
}

}  // namespace vek
