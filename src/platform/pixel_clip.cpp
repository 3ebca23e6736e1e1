/*
 * Clips lines and polygons in device pixels to a box made of the picture plus a fixed margin on
 * every side. Lines are cut parametrically, narrowing a range of t from 0 to 1 and moving only the
 * ends that leave the box; polygons are cut by four passes, one per box edge, that alternate
 * between the caller's out and scratch vectors.
 */
#include "platform/pixel_clip.h"

#include <cmath>

namespace vek {

PixelBox clip_box_for(int pixel_width, int pixel_height) {
    // For a 640 x 480 picture the box runs from -4096, -4096 to 4736, 4576.
    const double margin = 4096.0;
    return PixelBox{-margin, -margin, pixel_width + margin, pixel_height + margin};
}

bool clip_line(double& x1, double& y1, double& x2, double& y2, const PixelBox& box) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return false;
    // Liang-Barsky.
    const double dx = x2 - x1, dy = y2 - y1;
    double t0 = 0.0, t1 = 1.0;
    // Edge i keeps the point at parameter t when t * p[i] <= q[i], with the edges in the order
    // left, right, top, bottom.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - box.left, box.right - x1, y1 - box.top, box.bottom - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        // Negative p means the segment enters across this edge, so t raises t0; positive p means
        // it leaves, so t lowers t1; a t past the other bound leaves nothing in the box.
        if (p[i] < 0.0) {
            if (t > t1) return false;
            if (t > t0) t0 = t;
        } else {
            if (t < t0) return false;
            if (t < t1) t1 = t;
        }
    }
    const double nx1 = x1 + t0 * dx, ny1 = y1 + t0 * dy;
    const double nx2 = x1 + t1 * dx, ny2 = y1 + t1 * dy;
    // An end already inside keeps its exact value. Example: left edge 0 and x running from -10 to
    // 10 give t0 = 0.5, so x1 becomes 0.
    if (t0 > 0.0) {
        x1 = nx1;
        y1 = ny1;
    }
    if (t1 < 1.0) {
        x2 = nx2;
        y2 = ny2;
    }
    return true;
}

bool polygon_inside(const PixelPoint* points, int n, const PixelBox& box) {
    for (int i = 0; i < n; ++i)
        if (points[i].x < box.left || points[i].x > box.right || points[i].y < box.top || points[i].y > box.bottom)
            return false;
    return true;
}

namespace {

// One Sutherland-Hodgman pass against the half-plane `inside`.
template <typename Inside, typename Cross>
void clip_pass(const std::vector<PixelPointF>& in, std::vector<PixelPointF>& out, Inside inside, Cross cross) {
    out.clear();
    const std::size_t n = in.size();
    if (n == 0) return;
    // Starting from the last point makes the closing edge back to the first point get clipped too.
    PixelPointF prev = in[n - 1];
    bool prev_in = inside(prev);
    for (std::size_t i = 0; i < n; ++i) {
        const PixelPointF cur = in[i];
        const bool cur_in = inside(cur);
        if (cur_in != prev_in) out.push_back(cross(prev, cur));
        if (cur_in) out.push_back(cur);
        prev = cur;
        prev_in = cur_in;
    }
}

}  // namespace

void clip_polygon(const PixelPoint* points, int n, const PixelBox& box, std::vector<PixelPointF>& out,
                  std::vector<PixelPointF>& scratch) {
    out.clear();
    // The input starts in out because the fourth pass writes its result there.
    for (int i = 0; i < n; ++i) out.push_back(PixelPointF{double(points[i].x), double(points[i].y)});
    auto at_x = [](double x) {
        return [x](const PixelPointF& a, const PixelPointF& b) {
            // Called only when a and b lie on opposite sides of x, so b.x - a.x is never zero.
            const double t = (x - a.x) / (b.x - a.x);
            return PixelPointF{x, a.y + t * (b.y - a.y)};
        };
    };
    auto at_y = [](double y) {
        return [y](const PixelPointF& a, const PixelPointF& b) {
            const double t = (y - a.y) / (b.y - a.y);
            return PixelPointF{a.x + t * (b.x - a.x), y};
        };
    };
    clip_pass(
        out, scratch, [&](const PixelPointF& p) { return p.x >= box.left; }, at_x(box.left));
    clip_pass(
        scratch, out, [&](const PixelPointF& p) { return p.x <= box.right; }, at_x(box.right));
    clip_pass(
        out, scratch, [&](const PixelPointF& p) { return p.y >= box.top; }, at_y(box.top));
    clip_pass(
        scratch, out, [&](const PixelPointF& p) { return p.y <= box.bottom; }, at_y(box.bottom));
}

}  // namespace vek
