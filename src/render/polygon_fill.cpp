#include "render/polygon_fill.h"

#include <cmath>

#include "model/state.h"
#include "platform/canvas.h"
#include "platform/numtext.h"
#include "render/colour_text.h"
#include "render/fitting.h"
#include "render/view_port.h"

namespace vek {

namespace {

std::int32_t nearest_pixel(float v) {
    const double r = round_half_even(v);
    if (!(r > -2147483648.0)) return INT32_MIN;  // far outside the window: clipped anyway
    if (!(r < 2147483647.0)) return INT32_MAX;
    return static_cast<std::int32_t>(r);
}

}  // namespace

void fill_polygon_on(Canvas& canvas, State& st) {
    const int n = st.polygon_last_point;
    if (n < 0 || n > decltype(st.polygon_x)::upper()) return;

    // Room for points 0..n; the buffer only grows, so repeated fills allocate nothing.
    if (st.polygon_points.size() < static_cast<std::size_t>(n) + 1)
        st.polygon_points.resize(static_cast<std::size_t>(n) + 1);
    if (!apply_view_box(canvas, st)) return;

    // Each point in pixels as the window's scale box places it (the same mapping as
    // a point set there and read back in pixels), rounded halves to even.
    for (int i = 0; i <= n; ++i) {
        st.polygon_pixel_x = static_cast<float>(canvas.to_pixel_x(st.polygon_x(i)));
        st.polygon_pixel_y = static_cast<float>(canvas.to_pixel_y(st.polygon_y(i)));
        st.polygon_points[static_cast<std::size_t>(i)] =
            PixelPoint{nearest_pixel(st.polygon_pixel_x), nearest_pixel(st.polygon_pixel_y)};
    }
    // The window's drawing position ends on the last point, as setting each point would leave it.
    canvas.set_current(st.polygon_x(n), st.polygon_y(n));

    // The window keeps the fill colour and the solid fill style, as it would after the system fill.
    canvas.set_fill_colour(colour_from_text(st.current_colour));
    canvas.set_fill_style(FillStyle::Solid);
    canvas.fill_polygon_pixels(st.polygon_points.data(), n);
    apply_view_box(canvas, st);
}

void fill_polygon_section_view(State& st) {
    if (Canvas* c = views_or_silent(st.services.views).canvas(ViewWindow::Pic)) fill_polygon_on(*c, st);
}

void fill_polygon_search_view(State& st) {
    if (Canvas* c = views_or_silent(st.services.views).canvas(ViewWindow::PicSer)) fill_polygon_on(*c, st);
}

}  // namespace vek
