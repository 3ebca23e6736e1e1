#include "render/axes.h"

#include <cmath>
#include <string>

#include "model/main_window_port.h"
#include "model/state.h"
#include "platform/canvas.h"
#include "platform/numtext.h"

namespace vek {

double tick_spacing(double e) {
    if (e < 3) return 0.25;
    if (e <= 5) return 0.5;
    if (e <= 10) return 1;
    if (e <= 20) return 2;
    if (e <= 50) return 5;
    if (e <= 100) return 10;
    if (e <= 200) return 20;
    if (e <= 500) return 50;
    if (e <= 1000) return 100;
    if (e <= 2000) return 200;
    if (e <= 5000) return 500;
    if (e <= 10000) return 1000;
    if (e <= 20000) return 2000;
    if (e <= 50000) return 5000;
    if (e <= 100000) return 10000;
    if (e <= 200000) return 20000;
    if (e <= 500000) return 50000;
    if (e <= 1000000) return 100000;
    return 500000;
}

double first_tick(double edge, double spacing) {
    // Integer quotient of two whole numbers, truncated toward zero.
    auto idiv = [](double a, double b) { return std::trunc(a / b); };
    if (spacing >= 1) return spacing * idiv(round_half_even(edge), spacing);
    if (spacing == 0.5) return 5 * idiv(round_half_even(10 * edge), 5) / 10;
    return 25 * idiv(round_half_even(100 * edge), 25) / 100;
}

namespace {

// Draws a label in grey at the picture's current position, keeping its fore colour.
void grey_label(Canvas& canvas, const std::string& label) {
    const Colour saved = canvas.fore_colour();
    canvas.set_fore_colour(kAxisGrey);
    canvas.print_text(label);
    canvas.set_fore_colour(saved);
}

}  // namespace

void draw_axes(State& st, Canvas& canvas, Flag editor) {
    const double saved_top = canvas.scale_top();
    const double saved_height = canvas.scale_height();
    const float vx = st.vertical_exaggeration;
    const bool divide = vx > 0.0f && std::isfinite(vx);

    // True elevations while the axes are drawn.
    if (divide) {
        canvas.set_scale_top(saved_top / vx);
        canvas.set_scale_height(canvas.scale_height() / vx);
    }

    const float L = static_cast<float>(canvas.scale_left());
    const float T = static_cast<float>(canvas.scale_top());
    const float scale_width = static_cast<float>(canvas.scale_width());
    const float W = std::fabs(scale_width);
    const float H = std::fabs(static_cast<float>(canvas.scale_height()));
    const float B = T - H;
    const bool usable = std::isfinite(L) && std::isfinite(T) && std::isfinite(W) && std::isfinite(H) &&
                        std::isfinite(scale_width) && W > 0 && H > 0;

    if (usable) {
        const float yA = B + H / 38.0f;
        const float xA = L + W / 25.0f;
        const bool grid = editor != kFalse && main_window_or_silent(st.services.main_window).grid_checked();
        const float yT = grid ? T : yA + H / 100.0f;
        const float xT = grid ? L + scale_width : xA + W / 120.0f;

        canvas.set_draw_width(1);

        // Horizontal axis. Tick k lies at x0 + k tx, computed afresh for each k in
        // double precision, so that no step is lost to rounding at large coordinates;
        // a tick that rounds onto the one before it ends the axis.
        const double tx = tick_spacing(W);
        const double x0 = first_tick(L, tx);
        const double x_skip = static_cast<double>(xA + W / 120.0f);
        double k = 0;
        if (x0 <= x_skip) k = std::floor((x_skip - x0) / tx) + 1;
        for (int step = 0; step < 4 && x0 + k * tx <= x_skip; ++step) k += 1;
        const double x_end = static_cast<double>(L + W);
        float previous = 0;
        for (int n = 0; n < kMaxTicksPerAxis && k >= 0 && k < 1e15; ++n, k += 1) {
            const float x = static_cast<float>(x0 + k * tx);
            if (n > 0 && (!(x <= x_end) || x == previous)) break;  // the first tick is drawn wherever it lies
            previous = x;
            canvas.line(x, yA, x, yT, kAxisGrey);
            const std::string label = number_text(x);
            canvas.set_current_x(x - canvas.text_width(label) / 2);
            canvas.set_current_y(yA - H / 225.0f);
            grey_label(canvas, label);
        }

        // Vertical axis, from the top down, stopping above the horizontal axis' ticks.
        const double ty = tick_spacing(H);
        const double y0 = first_tick(T, ty);
        const double y_stop = static_cast<double>(yA + H / 100.0f);
        previous = 0;
        for (int n = 0; n < kMaxTicksPerAxis; ++n) {
            const float y = static_cast<float>(y0 - static_cast<double>(n) * ty);
            if (n > 0 && (!(y >= B && y > y_stop) || y == previous)) break;
            previous = y;
            canvas.line(xA, y, xT, y, kAxisGrey);
            const std::string label = number_text(y);
            canvas.set_current_x(xA - canvas.text_width(label + " "));
            canvas.set_current_y(y - canvas.text_height(label) / 2);
            grey_label(canvas, label);
        }

        canvas.line(xA, yA, L + scale_width, yA, kAxisGrey);
        canvas.line(xA, yA, xA, T, kAxisGrey);

        if (editor != kFalse) {
            canvas.line(st.grid_ymin, T, st.grid_ymin, T - H, kAxisMagenta);
            canvas.line(st.grid_ymax, T, st.grid_ymax, T - H, kAxisMagenta);
        }
    }

    // The scale of before, exactly.
    if (divide) {
        canvas.set_scale_top(saved_top);
        canvas.set_scale_height(saved_height);
    }
}

}  // namespace vek
