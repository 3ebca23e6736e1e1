// The search picture of the program: the set-up marks painted over the section
// and never into the picture, the trial cells and the legend painted into it,
// the read-outs and the click. Screenshots (where
// VEK_SCREENSHOT_DIR names a folder): vek_picser_*.png.
#include <QMouseEvent>

#include "model/view_codes.h"
#include "model/window_names.h"
#include "platform/ui/picture_widget.h"
#include "render/sections.h"
#include "search/bands.h"
#include "search/search_drawings.h"
#include "search/setup_drawings.h"
#include "search/ui/search_windows_fixture.h"

namespace vek {
namespace {

using test::settle;

// Each colour is matched exactly, and the pixel checks below mask with 0xFFFFFF, so only red,
// green and blue are compared and alpha never matters.
constexpr QRgb kMagenta = qRgb(255, 0, 255);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kTeal = qRgb(0, 128, 128);

int count_pixels(const QImage& img, QRgb colour) { return test::count_colour(img, colour); }

// Each test draws row 3's section on the search picture and then compares two images: the screen,
// which shows marks laid over the picture, and the kept picture beneath them.
class SearchPictureTest : public test::SearchWindowsTest {
protected:
    // The section of row 3 on the search picture, as a set-up window draws it.
    void draw_section(int view_code) {
        st->view_code = static_cast<std::int16_t>(view_code);
        st->current_section = 3;
        // The sliding surface is hidden only while the section is drawn and is shown again
        // afterwards, so drawings made later in the same test see it unhidden.
        st->hide_sliding_surface = kTrue;
        draw_search_longitudinal_section(*st);
        st->hide_sliding_surface = kFalse;
        // Pending painting is processed here so that the next image read shows the section.
        settle();
    }
    QImage screen() { return picser()->screen_image(); }
    QImage persistent() { return picser()->picture()->picture(); }
    // The value passed as z is in drawn units, already multiplied by the vertical exaggeration, as
    // the callers do with 45 * exaggeration. Both coordinates are truncated to whole pixels.
    QPoint pixel_of(double y, double z) {
        Canvas& c = picser()->canvas();
        return QPoint(static_cast<int>(c.to_pixel_x(y)), static_cast<int>(c.to_pixel_y(z)));
    }
};

TEST_F(SearchPictureTest, SetUpDrawingsLieOverThePictureNeverInIt) {
    // A screenshot file name, the view code the section is drawn in, and the call that lays that
    // view's set-up marks.
    struct Shot {
        const char* name;
        int view_code;
        void (*draw)(State&);
    };
    const Shot shots[] = {
        {"vek_picser_ellipsoid.png", 3, [](State& s) { draw_ellipsoid_setup(s); }},
        {"vek_picser_grid_upper.png", 7,
         [](State& s) { draw_grid_search_setup_upper(s, s.grid_search_record(6), s.grid_search_record(3)); }},
        {"vek_picser_grid_lower.png", 7,
         [](State& s) { draw_grid_search_setup_lower(s, s.grid_search_record(6), s.grid_search_record(7)); }},
        {"vek_picser_grid_common_upper.png", 7,
         [](State& s) { draw_grid_search_setup_common_upper(s, s.grid_search_record(6), s.grid_search_record(3)); }},
        {"vek_picser_grid_common_lower.png", 7,
         [](State& s) { draw_grid_search_setup_common_lower(s, s.grid_search_record(6), s.grid_search_record(7)); }},
        {"vek_picser_auto.png", 8, [](State& s) { draw_auto_search_setup(s); }},
        {"vek_picser_auto_common.png", 8, [](State& s) { draw_auto_search_setup_common(s); }},
    };
    st->vertical_exaggeration = 2;
    auto& e = st->ellipsoid_record;
    e(1) = 20;
    e(2) = 150;
    e(3) = 30;
    e(4) = 8;
    e(5) = 1;
    auto& g = st->grid_search_record;
    g(1) = 20;
    g(2) = 135;
    g(3) = 38;
    g(4) = 8;
    g(5) = 1;
    g(6) = 155;
    g(7) = 30;
    g(8) = 1;
    g(9) = 5;
    g(10) = 4;
    g(11) = 120;
    g(12) = 10;
    auto& a = st->auto_search_record;
    a(1) = 20;
    a(2) = 150;
    a(3) = 30;
    a(4) = 2;
    a(5) = 8;
    a(6) = 1;
    a(7) = 1;
    a(8) = 125;
    a(9) = 10;
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        draw_section(s.view_code);
        hide_search_annotations(*st);
        s.draw(*st);
        if (s.view_code == kViewGridSearchSetup) {
            // the centres of the grid, as the set-up window lays them out
            st->search_centre_last = 19;
            // There are twenty centres, indices 0..19, five to a row. Y is 135 + 5 * (k % 5),
            // giving 135..155, and Z steps down by 8/3 per row, from 38 to 30. For example, k = 7
            // gives Y 145 and Z 38 - 16/3, about 32.67. These spans equal g(2)..g(6) and
            // g(3)..g(7) above.
            for (int k = 0; k < 20; ++k) {
                st->search_centre_y(k) = 135.0f + 5.0f * static_cast<float>(k % 5);
                st->search_centre_z(k) = 38.0f - (8.0f / 3.0f) * static_cast<float>(k / 5);
            }
            mark_grid_search_centres(*st);
        }
        settle();
        const QImage shown = screen();
        save_shot(picser()->grab().toImage(), s.name);
        // the marks are on the screen and not in the picture that prints
        EXPECT_GT(count_pixels(shown, kRed), 50);
        EXPECT_GT(count_pixels(shown, kTeal), 40);
        // On the screen, red and teal counts above 50 and 40 show the marks were drawn. In the
        // kept picture, teal, magenta and red must all count zero.
        EXPECT_EQ(count_pixels(persistent(), kTeal), 0);
        EXPECT_EQ(count_pixels(persistent(), kMagenta) + count_pixels(persistent(), kRed), 0);
    }
}

TEST_F(SearchPictureTest, HandlesKeepTheirPixelSizeAtEveryZoom) {
    draw_section(3);
    auto& e = st->ellipsoid_record;
    e(2) = 150;
    e(3) = 45;
    e(4) = 8;
    draw_ellipsoid_setup(*st);
    Canvas& c = picser()->canvas();
    // `h` is a reference, so after the second draw_ellipsoid_setup it reads the handle as laid out
    // again for the wider view.
    const ShapeMark& h = picser()->marks().shape(kShapeCentreHandle);
    EXPECT_NEAR(c.to_pixel_dx(h.width), SetupMarks::kHandlePixels, 1e-6);
    // This is the length of the centre's cross arm in pixels, taken before zooming out, so it can
    // be compared after the zoom.
    const double arm_pixels =
        c.to_pixel_dx(picser()->marks().line(kLineCentreAcross).x2 - picser()->marks().line(kLineCentreAcross).x1);
    // zoomed out to 1.5 times the width: the same sizes on the screen
    const double w = st->view_right - st->view_left, ht = st->view_top - st->view_bottom;
    // Widening each side by a quarter of the extent gives 1 + 2/4 = 1.5 times the width and the
    // height.
    st->view_left -= static_cast<float>(w / 4);
    st->view_right += static_cast<float>(w / 4);
    st->view_bottom -= static_cast<float>(ht / 4);
    st->view_top += static_cast<float>(ht / 4);
    st->keep_scale = kTrue;
    draw_section(3);
    st->keep_scale = kFalse;
    draw_ellipsoid_setup(*st);
    EXPECT_NEAR(c.to_pixel_dx(h.width), SetupMarks::kHandlePixels, 1e-6);
    EXPECT_NEAR(
        c.to_pixel_dx(picser()->marks().line(kLineCentreAcross).x2 - picser()->marks().line(kLineCentreAcross).x1),
        arm_pixels, 1e-3);
    // the handle is painted 9 pixels wide around its centre
    const QImage shown = screen();
    // e(2) = 150 and e(3) = 45 are where the handle is drawn. Z is multiplied by the exaggeration
    // to reach drawn units.
    const QPoint centre = pixel_of(150, 45.0 * st->vertical_exaggeration);
    // A handle 9 pixels wide reaches 4 pixels from its centre. An offset of 3 therefore lands
    // inside the handle, and an offset of 7 lands outside it.
    EXPECT_EQ(shown.pixel(centre.x() - 3, centre.y() + 3) & 0xFFFFFF, kTeal & 0xFFFFFF);
    EXPECT_NE(shown.pixel(centre.x() - 7, centre.y() + 3) & 0xFFFFFF, kTeal & 0xFFFFFF);
}

TEST_F(SearchPictureTest, TrialCellsAndLegendPaintedIntoThePicture) {
    draw_section(9);
    const float values[] = {-0.1f, 0.25f, 0.5f, 1.0f, 1.1f, 1.3f, 1.6f, 2.0f, 2.6f, 3.5f};
    // The range is cleared and marked unset, so the bands found below build it up from the ten
    // values, to -0.1..3.5.
    st->search_fs_min = 0;
    st->search_fs_max = 0;
    st->search_fs_range_set = kFalse;
    for (int i = 0; i < 10; ++i) {
        st->factor_of_safety = values[i];
        find_safety_factor_band(*st, values[i]);
        // The cells sit at Y 115, 123, ..., 187, all at Z 55.
        const float y = 115.0f + 8.0f * static_cast<float>(i);
        paint_trial_cell(*st, y, 55.0f, 7.0f, 5.0f);
        st->current_section = 3;
    }
    // one profile in its band and the best one in yellow
    const int k = st->surface_count;
    for (int i = 1; i <= st->grid_rows; ++i)
        for (int j = 1; j <= st->grid_cols; ++j) {
            const float y = st->grid_ymin + static_cast<float>(j - 1) * st->grid_dy;
            const float dy = y - 150.0f;
            const float z = 45.0f - std::sqrt(std::max(0.0f, 35.0f * 35.0f - dy * dy));
            st->surface_elevation(i, j, k) = std::min(z, st->surface_elevation(i, j, 2));
        }
    st->factor_of_safety = 1.3f;
    find_safety_factor_band(*st, 1.3f);
    draw_trial_profile(*st);
    // With the critical flag set, the first cell is painted again and turns yellow, as checked
    // below.
    st->fs_band_critical = kTrue;
    st->factor_of_safety = -0.1f;
    paint_trial_cell(*st, 115.0f, 55.0f, 7.0f, 5.0f);
    draw_safety_factor_legend(*st);
    settle();
    const QImage img = persistent();
    save_shot(picser()->grab().toImage(), "vek_picser_cells_legend.png");
    // The loop starts at 1 because cell 0 was painted over in yellow.
    for (int i = 1; i < 10; ++i) {
        SCOPED_TRACE(values[i]);
        const QPoint p = pixel_of(115.0 + 8.0 * i, 55.0);
        const Colour want = safety_factor_colour(values[i]);
        EXPECT_EQ(img.pixel(p) & 0xFFFFFF, qRgb(colour_red(want), colour_green(want), colour_blue(want)) & 0xFFFFFF);
    }
    EXPECT_EQ(img.pixel(pixel_of(115.0, 55.0)) & 0xFFFFFF, qRgb(255, 255, 0) & 0xFFFFFF);
    // the legend's first square (the minimum, -0.1) at the top right
    const Legend legend = safety_factor_legend(st->search_fs_min, st->search_fs_max, picser()->canvas().scale_left(),
                                               picser()->canvas().scale_top(), picser()->canvas().scale_width());
    ASSERT_EQ(legend.entry_count, 6);  // the range -0.1..3.5 reaches over 0.5 and below 3
    const LegendEntry& first = legend.entries[0];
    // The centre of the first legend box, in world units, must fall in the right fifth and the top
    // quarter of the picture.
    const QPoint p = pixel_of((first.box_x1 + first.box_x2) / 2, (first.box_y1 + first.box_y2) / 2);
    EXPECT_GT(p.x(), img.width() * 8 / 10);
    EXPECT_LT(p.y(), img.height() / 4);
    EXPECT_EQ(img.pixel(p) & 0xFFFFFF, qRgb(200, 225, 200) & 0xFFFFFF);
}

// Neither window is loaded, so a click in either view must leave it unloaded: the click only
// raises windows that are already open.
TEST_F(SearchPictureTest, ClickRaisesOnlyAnOpenWindow) {
    draw_section(3);
    QWidget* pic = picser()->picture();
    test::mouse_click(pic, QPoint(200, 200));
    settle();
    EXPECT_FALSE(registry.loaded_names().contains(window_names::kSingleEllipsoid));
    // Only the view code changes; the section is not drawn again before the second click.
    st->view_code = kViewGridSearch;
    test::mouse_click(pic, QPoint(200, 200));
    settle();
    EXPECT_FALSE(registry.loaded_names().contains(window_names::kSearchInfo));
}

TEST_F(SearchPictureTest, PointerReadOuts) {
    st->vertical_exaggeration = 2;
    draw_section(3);
    QWidget* pic = picser()->picture();
    // This point is Y 150 at a drawn Z of 60, which is a true Z of 30 under exaggeration 2.
    const QPoint at = pixel_of(150, 60);
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(pic->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(pic, &move);
    // world_at turns the pixel back into drawn coordinates. The readings are checked against these
    // rather than against 150 and 60, because pixel_of truncated to whole pixels.
    const QPointF world = picser()->picture()->world_at(QPointF(at));
    // The read-out formula is floor(10 v + 1) / 10. For example, 150.0 reads 150.1 and 29.97 reads
    // 30.
    const auto readout = [](double v) { return QString::number(std::floor(10 * v + 1) / 10); };
    EXPECT_EQ(picser()->label3()->text(), " Y =  " + readout(world.x()));
    // Z is divided by the exaggeration of 2, so the label shows the true elevation.
    EXPECT_EQ(picser()->label4()->text(), " Z =  " + readout(world.y() / 2));
    EXPECT_FALSE(picser()->label3()->isHidden());
    // at the top right of the window
    EXPECT_GT(picser()->label4()->x(), picser()->width() / 2);
    EXPECT_EQ(picser()->label4()->y(), 0);
}

}  // namespace
}  // namespace vek
