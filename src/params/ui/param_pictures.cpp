#include "params/ui/param_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <functional>

namespace vek {

namespace {

// An oblique view of (x, y, z) in 0..1: Y to the right and up, X toward the
// viewer (to the right and down), Z up.
struct View {
    QPointF origin;
    double scale;
    QPointF at(double x, double y, double z) const {
        return {origin.x() + (x * 0.55 + y * 0.85) * scale, origin.y() + (x * 0.45 - y * 0.35 - z) * scale};
    }
};

// The view that fits the unit mesh with heights up to `top` into w x h.
View fitted(int w, int h, double top, double margin) {
    const double s = std::min((w - 2 * margin) / 1.4, (h - 2 * margin) / (0.8 + top));
    // Left-most point: x = 0, y = 0; highest: x = 0, y = 1, z = top.
    const double left = margin + (w - 2 * margin - 1.4 * s) / 2;
    const double top_v = margin + (0.35 + top) * s + (h - 2 * margin - (0.8 + top) * s) / 2;
    return View{QPointF(left, top_v), s};
}

// The mesh of z(x, y) over the unit square, the faces from the far side
// (x = 0) to the near one, so that nearer faces cover farther ones.
void draw_mesh(QPainter& p, const View& v, int n, const std::function<double(double, double)>& z, const QColor& line,
               const QColor& fill) {
    p.setPen(QPen(line, 1));
    p.setBrush(fill);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double x0 = static_cast<double>(i) / n, x1 = static_cast<double>(i + 1) / n;
            const double y0 = static_cast<double>(j) / n, y1 = static_cast<double>(j + 1) / n;
            QPolygonF face;
            face << v.at(x0, y0, z(x0, y0)) << v.at(x1, y0, z(x1, y0)) << v.at(x1, y1, z(x1, y1))
                 << v.at(x0, y1, z(x0, y1));
            p.drawPolygon(face);
        }
    }
}

void arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour, double head = 6, double width = 1.5) {
    p.setPen(QPen(colour, width));
    p.drawLine(from, to);
    const double a = std::atan2(to.y() - from.y(), to.x() - from.x());
    QPolygonF tip;
    tip << to << QPointF(to.x() - head * std::cos(a - 0.4), to.y() - head * std::sin(a - 0.4))
        << QPointF(to.x() - head * std::cos(a + 0.4), to.y() - head * std::sin(a + 0.4));
    p.setPen(QPen(colour, 1));
    p.setBrush(colour);
    p.drawPolygon(tip);
}

}  // namespace

QPixmap slope_grid_picture(int width, int height) {
    QPixmap pm(width, height);
    pm.fill(QColor(255, 255, 192));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The ground: a low toe at small Y, the slope, a high crest at large Y.
    auto ground = [](double, double y) { return 0.08 + 0.42 / (1 + std::exp(-(y - 0.5) * 12)); };
    const View v = fitted(width, height, 0.5, 16);
    const int n = 8;
    draw_mesh(p, v, n, ground, QColor(110, 80, 40), QColor(214, 190, 140));
    // The column centres: a dot at every grid intersection.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 160));
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            const double x = static_cast<double>(i) / n, y = static_cast<double>(j) / n;
            p.drawEllipse(v.at(x, y, ground(x, y)), 2.2, 2.2);
        }
    // Down the slope, the direction of sliding.
    arrow(p, v.at(0.45, 0.85, ground(0, 0.85) + 0.1), v.at(0.45, 0.2, ground(0, 0.2) + 0.1), QColor(210, 0, 0), 10,
          2.5);
    // The axes, at the lower left.
    const QPointF o(16.0, height - 44.0);
    const double a = height * 0.16;
    QFont f = p.font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    arrow(p, o, o + QPointF(0.55 * a, 0.45 * a), Qt::black);
    arrow(p, o, o + QPointF(0.85 * a, -0.35 * a), Qt::black);
    arrow(p, o, o + QPointF(0, -a), Qt::black);
    p.setPen(Qt::black);
    p.drawText(o + QPointF(0.55 * a + 2, 0.45 * a + 12), "X");
    p.drawText(o + QPointF(0.85 * a + 4, -0.35 * a + 4), "Y");
    p.drawText(o + QPointF(-4, -a - 4), "Z");
    return pm;
}

QPixmap interpolation_picture(int method, int width, int height) {
    QPixmap pm(width, height);
    pm.fill(QColor(255, 255, 192));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const View v = fitted(width, height, 0.4, 3);
    switch (method) {
    case 1:  // folded along a line of the mesh
        draw_mesh(
            p, v, 6, [](double, double y) { return y > 0.5 ? 0.4 : 0.4 - (0.5 - y) * 0.7; }, QColor(30, 30, 30),
            QColor(140, 140, 140));
        break;
    case 2:  // folded along a diagonal
        draw_mesh(
            p, v, 6, [](double x, double y) { return y > x ? 0.4 : 0.4 - (x - y) * 0.7; }, QColor(80, 40, 10),
            QColor(190, 125, 60));
        break;
    default:  // turned about a vertical axis beyond the mesh
        draw_mesh(
            p, v, 8,
            [](double x, double y) {
                const double r = std::hypot(x + 0.6, y - 0.5) - 0.6;
                return 0.4 - 0.45 * r * r;
            },
            QColor(0, 90, 0), QColor(120, 200, 110));
        break;
    }
    return pm;
}

}  // namespace vek
