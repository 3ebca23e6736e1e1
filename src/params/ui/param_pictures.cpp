#include "params/ui/param_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <functional>

namespace vek {

namespace {

// An oblique view of (x, y, z): x to the lower right, y to the upper right.
struct View {
    QPointF origin;
    double scale;
    QPointF at(double x, double y, double z) const {
        return {origin.x() + (x * 0.87 + y * 0.87) * scale, origin.y() + (x * 0.5 - y * 0.5) * scale - z * scale};
    }
};

void draw_mesh(QPainter& p, const View& v, int nx, int ny, const std::function<double(double, double)>& z,
               const QColor& line, const QColor& fill) {
    // Faces from the back to the front, so that nearer ones cover farther ones.
    for (int i = 0; i < nx; ++i) {
        for (int j = ny - 1; j >= 0; --j) {
            const double x0 = static_cast<double>(i) / nx, x1 = static_cast<double>(i + 1) / nx;
            const double y0 = static_cast<double>(j) / ny, y1 = static_cast<double>(j + 1) / ny;
            QPolygonF face;
            face << v.at(x0, y0, z(x0, y0)) << v.at(x1, y0, z(x1, y0)) << v.at(x1, y1, z(x1, y1))
                 << v.at(x0, y1, z(x0, y1));
            p.setBrush(fill);
            p.setPen(QPen(line, 1));
            p.drawPolygon(face);
        }
    }
}

void arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour, double head = 6) {
    p.setPen(QPen(colour, 1.5));
    p.drawLine(from, to);
    const double a = std::atan2(to.y() - from.y(), to.x() - from.x());
    QPolygonF tip;
    tip << to << QPointF(to.x() - head * std::cos(a - 0.4), to.y() - head * std::sin(a - 0.4))
        << QPointF(to.x() - head * std::cos(a + 0.4), to.y() - head * std::sin(a + 0.4));
    p.setBrush(colour);
    p.drawPolygon(tip);
}

}  // namespace

QPixmap slope_grid_picture(int width, int height) {
    QPixmap pm(width, height);
    pm.fill(QColor(255, 255, 192));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = std::min(width / 2.1, height / 1.5);
    const View v{QPointF(width * 0.12, height * 0.52), s};
    // The ground: high at the back (small y), a smooth slope, a low toe.
    auto ground = [](double, double y) { return 0.45 - 0.35 / (1 + std::exp(-(y - 0.5) * 10)); };
    const int n = 8;
    draw_mesh(p, v, n, n, ground, QColor(90, 70, 40), QColor(205, 185, 140));
    // The column centres: one dot at every grid intersection.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 160));
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            const double x = static_cast<double>(i) / n, y = static_cast<double>(j) / n;
            p.drawEllipse(v.at(x, y, ground(x, y)), 1.8, 1.8);
        }
    // The axes from the near corner of the base.
    const QPointF o = v.at(0, 0, 0);
    QFont f = p.font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    arrow(p, o, v.at(0.35, 0, 0), Qt::black);
    arrow(p, o, v.at(0, 0.35, 0), Qt::black);
    arrow(p, o, QPointF(o.x(), o.y() - s * 0.35), Qt::black);
    p.setPen(Qt::black);
    p.drawText(v.at(0.4, 0, 0) + QPointF(-2, 12), "X");
    p.drawText(v.at(0, 0.4, 0) + QPointF(2, 0), "Y");
    p.drawText(QPointF(o.x() - 12, o.y() - s * 0.36), "Z");
    // Down the slope: the direction of sliding.
    arrow(p, v.at(0.5, 0.3, ground(0.5, 0.3) + 0.12), v.at(0.5, 0.75, ground(0.5, 0.75) + 0.12), QColor(200, 0, 0), 8);
    return pm;
}

QPixmap interpolation_picture(int method, int width, int height) {
    QPixmap pm(width, height);
    pm.fill(QColor(255, 255, 192));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = width / 1.9;
    const View v{QPointF(width * 0.05, height * 0.62), s};
    switch (method) {
    case 1:  // folded along a line of the mesh
        draw_mesh(p, v, 6, 6, [](double, double y) { return y < 0.5 ? 0.45 : 0.45 - (y - 0.5) * 0.9; },
                  QColor(40, 40, 40), QColor(150, 150, 150));
        break;
    case 2:  // folded along a diagonal
        draw_mesh(p, v, 6, 6, [](double x, double y) { return y < x ? 0.45 : 0.45 - (y - x) * 0.7; },
                  QColor(80, 40, 10), QColor(190, 130, 70));
        break;
    default:  // turned about a vertical axis beyond the mesh
        draw_mesh(p, v, 8, 8,
                  [](double x, double y) {
                      const double r = std::hypot(x + 0.6, y + 0.6);
                      return 0.5 * std::cos((r - 0.6) * 1.6);
                  },
                  QColor(0, 90, 0), QColor(120, 200, 110));
        break;
    }
    return pm;
}

}  // namespace vek
