// The events of the section and plan window without the window: activation
// captions, pointer read-out and the scroll bar.
#include <gtest/gtest.h>

#include "model/view_codes.h"
#include "render/section_window.h"
#include "render_test_project.h"

namespace vek {
namespace {

class SectionWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        st = test::make_plan_project(5, 7, 0, 40, 0, 60);
        st->data_file_path = "P.VEK";
        w.attach(*st);
    }
    std::unique_ptr<State> st;
    test::FakeWindows w;
};

// Activation reads the Pic window caption and the visibility of the scroll bar. A section caption
// with the bar shown sets view code 1 or 2 and the main caption. A plan caption sets only the main
// caption, so view_code keeps the isometry value 5 it had. A section caption with the bar hidden
// changes nothing.
TEST_F(SectionWindowTest, ActivationCaptions) {
    struct C {
        const char* caption;
        bool scroll_visible;
        const char* main_caption;  // null: unchanged
        int view_code;
    };
    const C cases[] = {
        {"LONGITUDINAL SECTION", true, "BREVA_W          File P.VEK         LONGITUDINAL CROSS-SECTION", 1},
        {"LATERAL SECTION", true, "BREVA_W          File P.VEK         LATERAL CROSS-SECTION", 2},
        {"PLAN VIEW", false, "BREVA_W          File P.VEK         PLAN, COLUMN ASSEMBLY", 5},
        {"PLAN VIEW", true, "BREVA_W          File P.VEK         PLAN, COLUMN ASSEMBLY", 5},
        {"LONGITUDINAL SECTION", false, nullptr, 5},  // one-row grid: no scroll bar, nothing changes
        {"LATERAL SECTION", false, nullptr, 5},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + (c.scroll_visible ? " with scroll bar" : " without"));
        w.main.set_caption("before");
        st->view_code = kViewIsometry;  // after an isometry
        w.views.set_window_caption(ViewWindow::Pic, c.caption);
        w.views.set_control_visible(ViewWindow::Pic, kPicSectionScroll, c.scroll_visible);
        section_window_activated(*st);
        EXPECT_EQ(w.main.caption(), c.main_caption ? c.main_caption : "before");
        EXPECT_EQ(st->view_code, c.view_code);
    }
}

// The value is cut down to tenths toward minus infinity and then a tenth is added: 12.34 becomes
// 12.3 and then 12.4, -3.27 becomes -3.3 and then -3.2, and -0.05 becomes -0.1 and then 0.
TEST_F(SectionWindowTest, ReadoutAddsATenthToTheValueCutToTenths) {
    const std::pair<float, float> cases[] = {
        {12.30f, 12.4f}, {12.34f, 12.4f}, {-0.05f, 0.0f}, {10.0f, 10.1f}, {-3.27f, -3.2f}, {0.0f, 0.1f},
    };
    for (const auto& [v, want] : cases) EXPECT_EQ(pointer_readout_value(v), want) << v;
}

// The across label is Y in a longitudinal section and X in a lateral one. Z is the pointer value
// divided by the exaggeration: 20 / 2 = 10, which reads 10.1. In the plan, both texts keep their
// earlier values.
TEST_F(SectionWindowTest, PointerLabelsByViewCode) {
    st->vertical_exaggeration = 2;
    st->view_code = kViewLongitudinalSection;
    section_pointer_moved(*st, 12.30f, 20.0f);
    EXPECT_EQ(w.views.control_text(ViewWindow::Pic, kPicReadoutAcross), " Y =  12.4");
    EXPECT_EQ(w.views.control_text(ViewWindow::Pic, kPicReadoutZ), " Z =  10.1");
    st->view_code = kViewLateralSection;
    section_pointer_moved(*st, -0.05f, 20.0f);
    EXPECT_EQ(w.views.control_text(ViewWindow::Pic, kPicReadoutAcross), " X =  0");
    st->view_code = kViewPlan;  // the plan: the labels stay
    section_pointer_moved(*st, 99, 99);
    EXPECT_EQ(w.views.control_text(ViewWindow::Pic, kPicReadoutAcross), " X =  0");
    EXPECT_EQ(w.views.control_text(ViewWindow::Pic, kPicReadoutZ), " Z =  10.1");
}

// With an exaggeration of 0 the Z text keeps the previous 5.1, while the across text still updates
// to 2.1.
TEST_F(SectionWindowTest, ZeroExaggerationLeavesTheElevationReadout) {
    st->view_code = kViewLongitudinalSection;
    st->vertical_exaggeration = 1;
    section_pointer_moved(*st, 1, 5);
    st->vertical_exaggeration = 0;
    section_pointer_moved(*st, 2, 7);
    EXPECT_EQ(w.views.control_text(ViewWindow::Pic, kPicReadoutAcross), " Y =  2.1");
    EXPECT_EQ(w.views.control_text(ViewWindow::Pic, kPicReadoutZ), " Z =  5.1");
}

// While skip_scroll_change is set, a change event only clears the flag, leaving the section and
// the views alone. The next event then acts.
TEST_F(SectionWindowTest, ScrollChangeWhileSkippingOnlyClearsTheFlag) {
    st->view_code = kViewLongitudinalSection;
    st->current_section = 2;
    st->skip_scroll_change = kTrue;
    section_scroll_changed(*st, 4);
    EXPECT_EQ(st->skip_scroll_change, kFalse);
    EXPECT_EQ(st->current_section, 2);
    EXPECT_TRUE(w.views.calls.empty());
    // The next change is the user's and redraws.
    section_scroll_changed(*st, 4);
    EXPECT_EQ(st->current_section, 4);
    EXPECT_EQ(w.views.calls, std::vector<std::string>{"draw_longitudinal_section"});
}

// The scroll value is held to 1..rows for longitudinal sections (current_section) and to
// 1..columns for lateral ones (current_lateral_section). Lateral 6 is inside the 7 columns.
TEST_F(SectionWindowTest, ScrollChangeStepsTheSectionOfTheView) {
    struct C {
        int view_code;
        int value;
        int row, column;   // expected current_section, current_lateral_section
        const char* call;  // null: none
    };
    const C cases[] = {
        {1, 3, 3, 1, "draw_longitudinal_section"},
        {2, 6, 1, 6, "draw_lateral_section"},
        {1, 9, 5, 1, "draw_longitudinal_section"},  // beyond the grid's 5 rows: held to 5
        {2, 0, 1, 1, "draw_lateral_section"},       // below 1: held to 1
        {6, 3, 1, 1, nullptr},                      // plan: nothing
    };
    for (const C& c : cases) {
        // The trace reads view code times 100 plus the value, for example 109 for the longitudinal
        // case with value 9.
        SCOPED_TRACE(c.view_code * 100 + c.value);
        w.views.calls.clear();
        st->current_section = 1;
        st->current_lateral_section = 1;
        st->view_code = static_cast<std::int16_t>(c.view_code);
        section_scroll_changed(*st, c.value);
        EXPECT_EQ(st->current_section, c.row);
        EXPECT_EQ(st->current_lateral_section, c.column);
        if (c.call) EXPECT_EQ(w.views.calls, std::vector<std::string>{c.call});
        else EXPECT_TRUE(w.views.calls.empty());
    }
}

// Moving the bar to the value it already has must not set skip_scroll_change. No change event
// comes to clear the flag, so it would swallow the user's next scroll.
TEST_F(SectionWindowTest, ProgramMoveOfTheScrollBarNeverSwallowsTheNextUserScroll) {
    st->view_code = kViewLongitudinalSection;
    w.views.set_scroll_range(ViewWindow::Pic, kPicSectionScroll, 1, 5);
    w.views.set_scroll_value(ViewWindow::Pic, kPicSectionScroll, 1);
    // The menu command moves the bar to where it already is: no change event comes.
    set_section_scroll_value(*st, 1);
    EXPECT_EQ(st->skip_scroll_change, kFalse);
    EXPECT_EQ(w.views.scroll(ViewWindow::Pic, kPicSectionScroll).value, 1);
    w.views.calls.clear();
    section_scroll_changed(*st, 2);  // the user's scroll
    EXPECT_EQ(st->current_section, 2);
    EXPECT_EQ(w.views.calls, std::vector<std::string>{"draw_longitudinal_section"});
}

}  // namespace
}  // namespace vek
