// The redraw of the open views, the spinner rules of the graphics options, the
// turning isometry sample, and the colour sampler and storing of the colour editor.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/config_file.h"
#include "model/state.h"
#include "model/window_names.h"
#include "render/view_options.h"
#include "render/view_port.h"
#include "render_test_project.h"

namespace vek {
namespace {

// Views that also note whether each drawing ran without showing its window.
class FlagViews : public RecordedViews {
public:
    // The views keep a reference to the project, so the State must outlive them. Each note reads
    // the project's flags at the moment a drawing is called, not after the redraw.
    explicit FlagViews(State& st) : st_(st) {}
    void draw_longitudinal_section() override { note("draw_longitudinal_section"); }
    void draw_lateral_section() override { note("draw_lateral_section"); }
    void draw_isometry(int surface) override { note("draw_isometry " + std::to_string(surface)); }

private:
    // Each drawing appends its name, tagged " unshown" when redraw_without_show is kTrue and "
    // SHOWN" otherwise. It also appends keep_scale at that moment, so calls[n] and
    // keep_scale_at_draw[n] describe the same drawing.
    void note(const std::string& call) {
        calls.push_back(call + (st_.redraw_without_show == kTrue ? " unshown" : " SHOWN"));
        keep_scale_at_draw.push_back(st_.keep_scale);
    }
    State& st_;

public:
    // This runs parallel to calls: one entry per drawing, in the same order.
    std::vector<Flag> keep_scale_at_draw;
};

// Each case gives the two captions, the grid's row count and the starting isometry_surface. It
// then lists the drawings expected in order, the isometry_surface afterwards and the Pic caption
// afterwards.
TEST(RedrawOpenViews, FollowsTheCaptionsOfTheTwoViewWindows) {
    struct Case {
        const char* name;
        const char* pic;   // caption of vek_pic ("" when it has none)
        const char* pic3;  // caption of vek_pic3 ("vek_pic3": just made)
        int rows;
        int isometry_surface;
        std::vector<std::string> calls;
        int isometry_surface_after;
        const char* pic_after;
    };
    const std::vector<Case> cases = {
        {"lateral section only", "LATERAL SECTION", "", 5, 0, {"draw_lateral_section unshown"}, 0, "LATERAL SECTION"},
        {"longitudinal section only",
         "LONGITUDINAL SECTION",
         "",
         5,
         0,
         {"draw_longitudinal_section unshown"},
         0,
         "LONGITUDINAL SECTION"},
        {"plan: nothing to redraw", "PLAN VIEW", "", 5, 0, {}, 0, "PLAN VIEW"},
        {"isometry just made: the ground surface",
         "PLAN VIEW",
         window_names::kIsometry,
         5,
         0,
         {"draw_isometry 3 unshown"},
         3,
         "PLAN VIEW"},
        {"isometry of a piezometric surface", "", "PIEZOMETRIC SURFACE  1", 5, 4, {"draw_isometry 4 unshown"}, 4, ""},
        {"lateral section and isometry",
         "LATERAL SECTION",
         "SLIDING SURFACE",
         5,
         5,
         {"draw_lateral_section unshown", "draw_isometry 5 unshown"},
         5,
         "LATERAL SECTION"},
        {"one-row grid: the isometry becomes a longitudinal section",
         "PLAN VIEW",
         window_names::kIsometry,
         1,
         0,
         {"draw_longitudinal_section unshown"},
         3,
         "LONGITUDINAL SECTION"},
        {"one-row grid with the section shown: drawn twice",
         "LONGITUDINAL SECTION",
         "TOP SURFACE OF LAYER  1",
         1,
         1,
         {"draw_longitudinal_section unshown", "draw_longitudinal_section unshown"},
         1,
         "LONGITUDINAL SECTION"},
    };
    // Every case builds a fresh project and fresh views, so no caption or flag carries over from
    // the previous case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto st = test::make_plan_project(c.rows, 4, 0, c.rows > 1 ? 40 : 0, 0, 30, 3, 1);
        FlagViews views(*st);
        st->services.views = &views;
        // An empty caption is tested by its first character and skipped, so that window is left
        // with no caption at all.
        if (*c.pic) views.set_window_caption(ViewWindow::Pic, c.pic);
        if (*c.pic3) views.set_window_caption(ViewWindow::Pic3, c.pic3);
        st->isometry_surface = static_cast<std::int16_t>(c.isometry_surface);
        // keep_scale starts at kTrue so the loop below can show the redraw clearing it.
        st->keep_scale = kTrue;
        redraw_open_views(*st);
        EXPECT_EQ(views.calls, c.calls);
        EXPECT_EQ(st->isometry_surface, c.isometry_surface_after);
        EXPECT_EQ(views.window_caption(ViewWindow::Pic), c.pic_after);
        // Whatever drawings ran, including none, the unshown flag is back to kFalse afterwards.
        EXPECT_EQ(st->redraw_without_show, kFalse);
        // Sections after the first are fitted afresh.
        for (std::size_t n = 0; n < views.calls.size(); ++n)
            if (views.calls[n].rfind("draw_lateral", 0) != 0) {
                // rfind(..., 0) != 0 selects the calls not starting with "draw_lateral". Only
                // those must see keep_scale at kFalse; a lateral section is free to draw with
                // either value.
                EXPECT_EQ(views.keep_scale_at_draw[n], kFalse) << n;
            }
    }
}

// Only the Pic caption is set, so the redraw takes the longitudinal path. largest_force is zeroed
// first, so a nonzero result can only come from the redraw.
TEST(RedrawOpenViews, LongitudinalSectionGetsTheForceScaleFirst) {
    auto st = test::make_plan_project(3, 4, 0, 20, 0, 30);
    FlagViews views(*st);
    st->services.views = &views;
    views.set_window_caption(ViewWindow::Pic, "LONGITUDINAL SECTION");
    st->external_force_count = 2;
    st->external_force_horizontal_component(1) = -75;
    st->external_force_vertical_component(2) = 40;
    st->largest_force = 0;
    redraw_open_views(*st);
    // 75 is the larger magnitude of the two components, -75 and 40, with the sign dropped.
    EXPECT_EQ(st->largest_force, 75.0f);
}

TEST(GraphicsOptionsRules, NumbersOfTheTextBoxes) {
    struct Case {
        const char* text;
        bool has;
        double value;
    };
    // An empty box and a lone point give no number. A leading or trailing point alone is accepted
    // ("12." is 12), and so is a leading space.
    for (const Case& c : std::vector<Case>{{"", false, 0},
                                           {".", false, 0},
                                           {"1.5", true, 1.5},
                                           {".25", true, .25},
                                           {"12.", true, 12},
                                           {"400", true, 400},
                                           {" 3", true, 3}}) {
        SCOPED_TRACE(c.text);
        const auto v = box_number(c.text);
        EXPECT_EQ(v.has_value(), c.has);
        if (v) {
            EXPECT_DOUBLE_EQ(*v, c.value);
        }
    }
}

TEST(GraphicsOptionsRules, KeyFilter) {
    struct Case {
        char32_t key;
        const char* text;
        bool passes;
    };
    // Digits pass, and a point passes only while the text has none yet. Signs, exponent letters,
    // letters, space and comma are refused. Control codes 8, 9 and 13 pass whatever the text,
    // while 27 is refused.
    const std::vector<Case> cases = {
        {U'7', "", true},  {U'0', "12", true}, {U'.', "12", true}, {U'.', "1.2", false}, {U'-', "", false},
        {U'+', "", false}, {U'e', "1", false}, {U'a', "", false},  {8, "1.2", true},     {9, "", true},
        {13, "5", true},   {U' ', "5", false}, {U',', "5", false}, {27, "5", false},
    };
    for (const Case& c : cases) EXPECT_EQ(options_key_passes(c.key, c.text), c.passes) << int(c.key) << " " << c.text;
}

TEST(GraphicsOptionsRules, SpinnerValuesAndTexts) {
    struct Case {
        double ratio;
        int spin;
        const char* text;
    };
    // The spin value is the ratio times 100, rounded and capped at 32765. For example, 400 gives
    // 40000, which is held at 32765. The text is the spin value over 100 with trailing zeros
    // dropped, so 110 gives "1.1".
    const std::vector<Case> ex = {
        {1, 100, "1"},       {1.234, 123, "1.23"},  {1.1, 110, "1.1"}, {327.65, 32765, "327.65"},
        {0.5, 50, "0.5"},    {0, 0, "0"},           {1.005, 100, "1"},  // 100.49999... rounds down
        {0.125, 12, "0.12"},                                            // 12.5 goes to the even 12
        {0.135, 14, "0.14"}, {400, 32765, "327.65"}};
    for (const Case& c : ex) {
        SCOPED_TRACE(c.ratio);
        EXPECT_EQ(exaggeration_spin_value(c.ratio), c.spin);
        EXPECT_EQ(exaggeration_spin_text(c.spin), c.text);
    }
    // Halves go to the even whole number (44.5 to 44, 45.5 to 46), and values above 90 are held at
    // 90.
    EXPECT_EQ(angle_spin_value(30.2), 30);
    EXPECT_EQ(angle_spin_value(44.5), 44);
    EXPECT_EQ(angle_spin_value(45.5), 46);
    EXPECT_EQ(angle_spin_value(95), 90);
    EXPECT_EQ(angle_spin_text(30), "30");
    EXPECT_EQ(setting_text(2.5f), "2.5");
    EXPECT_EQ(setting_text(1.0f), "1");
    EXPECT_EQ(whole_degrees(30.4f), 30.0f);
    EXPECT_EQ(whole_degrees(30.5f), 31.0f);  // the pattern rounds halves away from zero
    EXPECT_EQ(whole_degrees(89.6f), 90.0f);
}

TEST(GraphicsOptionsRules, IsometrySampleTurnsWithTheAngle) {
    IsometrySample s = design_sample();
    // sqrt(720^2 + 120^2) and sqrt(240^2 + 120^2).
    EXPECT_NEAR(s.length2, 729.9315, 1e-4);
    EXPECT_NEAR(s.length3, 268.3282, 1e-4);

    for (double angle : {0.0, 30.0, 45.0, 90.0, 30.2}) {
        SCOPED_TRACE(angle);
        IsometrySample r = design_sample();
        rotate_sample(r, angle);
        // The expected values use a shortened pi. The 1e-3 tolerance below takes up the
        // difference.
        const double a = angle / 180.0 * 3.14159265358979;
        const double l2 = std::hypot(720.0, 120.0), l3 = std::hypot(240.0, 120.0);
        // Line 2 runs up-right at the angle, line 3 a quarter turn further (up-left).
        const double l2x = 600 + l2 * std::cos(a), l2y = 885 - l2 * std::sin(a);
        const double l3x = 600 - l3 * std::sin(a), l3y = 885 - l3 * std::cos(a);
        // Both lines start exactly at the anchor (600, 885) for every angle, so exact equality is
        // used there.
        EXPECT_EQ(r.line2.x1, 600.0f);
        EXPECT_EQ(r.line2.y1, 885.0f);
        EXPECT_EQ(r.line3.x1, 600.0f);
        EXPECT_EQ(r.line3.y1, 885.0f);
        EXPECT_NEAR(r.line2.x2, l2x, 1e-3);
        EXPECT_NEAR(r.line2.y2, l2y, 1e-3);
        EXPECT_NEAR(r.line3.x2, l3x, 1e-3);
        EXPECT_NEAR(r.line3.y2, l3y, 1e-3);
        // The plane closes: line 4 from the end of line 3, line 5 from the end of line 2,
        // both meeting at the far corner.
        EXPECT_NEAR(r.line4.x1, l3x, 1e-3);
        EXPECT_NEAR(r.line4.y1, l3y, 1e-3);
        EXPECT_NEAR(r.line5.x1, l2x, 1e-3);
        EXPECT_NEAR(r.line5.y1, l2y, 1e-3);
        // The far corner is the anchor plus both line vectors. Its x is l2x + l3x - 600, which
        // subtracts the anchor that would otherwise be counted twice.
        EXPECT_NEAR(r.line4.x2, l2x + l3x - 600, 1e-3);
        EXPECT_NEAR(r.line4.y2, l2y + l3y - 885, 1e-3);
        EXPECT_NEAR(r.line5.x2, r.line4.x2, 1e-3);
        EXPECT_NEAR(r.line5.y2, r.line4.y2, 1e-3);
    }
}

TEST(ColourEditorRules, SamplerBoxesAndPicks) {
    // Box colours: Int(25.5 i) of each share.
    EXPECT_EQ(sampler_box_colour(0, 0, 0), rgb_colour(0, 0, 0));
    EXPECT_EQ(sampler_box_colour(10, 10, 10), rgb_colour(255, 255, 255));  // top right, blue at 10
    // Shares are truncated, not rounded: 25.5 x 3 = 76.5 gives 76, and 25.5 x 5 = 127.5 gives 127.
    EXPECT_EQ(sampler_box_colour(1, 3, 5), rgb_colour(25, 76, 127));
    struct Case {
        double x, y;
        int blue;
        Colour expected;
    };
    // Red comes from x and green from y, each truncated and clamped to 0..255. Blue is Int(25.5 x
    // blue), so blue 4 gives 102.
    const std::vector<Case> cases = {
        {100.7, 200.2, 5, rgb_colour(100, 200, 127)},  // blue Int(127.5)
        {20, 25.5, 0, rgb_colour(20, 25, 0)},          // the pointer, not the box under it
        {-3, 50, 1, rgb_colour(0, 50, 25)},            // left margin: red 0
        {-0.5, -12, 2, rgb_colour(0, 0, 51)},
        {267, 267.4, 10, rgb_colour(255, 255, 255)},  // right and top edges held at 255
        {255.9, 0.99, 4, rgb_colour(255, 0, 102)},
    };
    for (const Case& c : cases) EXPECT_EQ(sampler_pick(c.x, c.y, c.blue), c.expected) << c.x << "," << c.y;
}

TEST(ColourEditorRules, SaveWritesEachColourToItsSlotAndCopies) {
    auto st = std::make_unique<State>();
    set_default_colours(*st);
    EditorColours c = editor_colours(*st);
    EXPECT_EQ(c.layer[0], 46888u);
    EXPECT_EQ(c.piezo[14], 16748108u);
    EXPECT_EQ(c.selected_layer, 255u);
    EXPECT_EQ(c.sliding_surface, 16711935u);

    // Index i of the editor's layer array is layer i + 1.
    c.layer[2] = rgb_colour(1, 2, 3);    // layer 3
    c.layer[6] = rgb_colour(0, 255, 0);  // layer 7
    c.piezo[0] = rgb_colour(255, 255, 255);
    c.sliding_surface = 0;
    c.selected_layer = rgb_colour(0, 0, 255);
    store_editor_colours(*st, c);
    // The stored copies are 15 slots apart: layer 3 lands in slots 3, 18, 33 and 48. Layer 7's
    // checked copies end at 37.
    for (int s : {3, 18, 33, 48}) EXPECT_EQ(st->layer_colours(s), "197121") << s;  // 1 + 2*256 + 3*65536
    for (int s : {7, 22, 37}) EXPECT_EQ(st->layer_colours(s), "65280") << s;
    // Slot 51 holds a copy of layer 6, which was not edited, so storing left it alone.
    EXPECT_EQ(st->layer_colours(51), "1697070");  // slot 6, unchanged
    for (int s : {1, 16, 31, 46}) EXPECT_EQ(st->piezo_colours(s), "16777215") << s;
    EXPECT_EQ(st->colour_sliding_surface, "0");
    // Blue 255 becomes 255 x 65536 = 16711680, because blue is the high share and red the low one.
    EXPECT_EQ(st->colour_selected_layer, "16711680");
    // 255 + 255 x 65536 = 16711935.
    EXPECT_EQ(colour_number_text(rgb_colour(255, 0, 255)), "16711935");
}

}  // namespace
}  // namespace vek
