#include "shell/ui/title_artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <vector>

namespace vek {

namespace {

// The scene in fractions of the picture (u to the right, v downward): the slope
// faces left, the direction in which the program's slopes slide.
constexpr double kToeV = 0.84, kCrestV = 0.58;
constexpr double kToeU = 0.30, kCrestU = 0.62;

double ground_v(double u) {
    if (u <= kToeU) return kToeV;
    if (u >= kCrestU) return kCrestV;
    return kToeV + (u - kToeU) * (kCrestV - kToeV) / (kCrestU - kToeU);
}
double layer_v(double u) { return 0.90 - 0.17 * u; }  // top of the lower stratum
double rock_v(double u) { return 0.965 - 0.07 * u; }  // top of the bedrock
double water_v(double u) {                            // water table, below the ground
    return std::max(ground_v(u) + 0.012, 0.852 - 0.19 * u);
}

}  // namespace

void paint_title_artwork(QPainter& p, const QRectF& area) {
    const double w = area.width(), h = area.height();
    auto at = [&](double u, double v) { return QPointF(area.left() + u * w, area.top() + v * h); };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setClipRect(area);

    // Sky: the window's cyan (the labels stand on it), lightening toward the
    // horizon below them.
    QLinearGradient sky(at(0, 0.54), at(0, kToeV));
    sky.setColorAt(0.0, QColor(0, 255, 255));
    sky.setColorAt(1.0, QColor(200, 255, 255));
    p.fillRect(area, QColor(0, 255, 255));
    p.fillRect(QRectF(at(0, 0.54), at(1, 1)), sky);

    const int steps = 240;
    auto band = [&](double (*top)(double), double (*bottom)(double)) {
        QPolygonF poly;
        for (int s = 0; s <= steps; ++s) poly << at(double(s) / steps, top(double(s) / steps));
        for (int s = steps; s >= 0; --s) poly << at(double(s) / steps, bottom(double(s) / steps));
        return poly;
    };
    auto floor_v = [](double) { return 1.0; };

    // Strata, from the top down, then the bedrock, hatched.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(196, 150, 92));
    p.drawPolygon(band(ground_v, layer_v));
    p.setBrush(QColor(160, 112, 70));
    p.drawPolygon(band(layer_v, rock_v));
    p.setBrush(QColor(120, 120, 128));
    p.drawPolygon(band(rock_v, floor_v));
    p.setBrush(QBrush(QColor(80, 80, 88), Qt::BDiagPattern));
    p.drawPolygon(band(rock_v, floor_v));

    // The sliding surface: a circle about a centre above the slope, passing the
    // toe flat; the mass is where the circle lies below the ground.
    const QPointF centre = at(0.22, 0.12);
    const QPointF exit = at(0.12, kToeV);
    const double r = std::hypot(exit.x() - centre.x(), exit.y() - centre.y());
    auto arc_y = [&](double x) {
        const double dx = x - centre.x();
        return dx * dx >= r * r ? -1e9 : centre.y() + std::sqrt(r * r - dx * dx);
    };
    std::vector<QPointF> top, bottom;
    for (int s = 0; s <= 4 * steps; ++s) {
        const double u = double(s) / (4 * steps);
        const QPointF g = at(u, ground_v(u));
        const double y = arc_y(g.x());
        if (y > g.y()) {
            top.push_back(g);
            bottom.push_back(QPointF(g.x(), y));
        }
    }
    if (!top.empty()) {
        QPolygonF mass;
        for (const QPointF& q : top) mass << q;
        for (auto it = bottom.rbegin(); it != bottom.rend(); ++it) mass << *it;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(222, 178, 110));
        p.drawPolygon(mass);

        // The columns of the method.
        p.setPen(QPen(QColor(110, 70, 40), std::max(1.0, w / 600.0)));
        const std::size_t every = std::max<std::size_t>(1, top.size() / 14);
        for (std::size_t c = every; c + every / 2 < top.size(); c += every) p.drawLine(top[c], bottom[c]);

        // The surface itself.
        QPainterPath arc;
        arc.moveTo(bottom.front());
        for (const QPointF& q : bottom) arc.lineTo(q);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(220, 0, 0), std::max(2.0, w / 130.0), Qt::SolidLine, Qt::RoundCap));
        p.drawPath(arc);

        // Direction of motion, down the face.
        const QPointF a = at(0.53, 0.60), b = at(0.39, 0.71);
        p.setPen(QPen(QColor(0, 0, 160), std::max(2.0, w / 200.0), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(a, b);
        const double ang = std::atan2(b.y() - a.y(), b.x() - a.x());
        const double head = w / 32.0;
        QPolygonF tip;
        tip << b << QPointF(b.x() - head * std::cos(ang - 0.45), b.y() - head * std::sin(ang - 0.45))
            << QPointF(b.x() - head * std::cos(ang + 0.45), b.y() - head * std::sin(ang + 0.45));
        p.setBrush(QColor(0, 0, 160));
        p.drawPolygon(tip);
    }

    // Water table, dashed.
    QPainterPath water;
    water.moveTo(at(0, water_v(0)));
    for (int s = 1; s <= steps; ++s) water.lineTo(at(double(s) / steps, water_v(double(s) / steps)));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 60, 230), std::max(1.5, w / 300.0), Qt::DashLine));
    p.drawPath(water);

    // Ground line with its grass.
    QPainterPath ground;
    ground.moveTo(at(0, ground_v(0)));
    for (int s = 1; s <= steps; ++s) ground.lineTo(at(double(s) / steps, ground_v(double(s) / steps)));
    p.setPen(QPen(QColor(40, 130, 40), std::max(2.0, w / 150.0)));
    p.drawPath(ground);

    // Centre of rotation.
    const double mark = w / 60.0;
    p.setPen(QPen(QColor(220, 0, 0), std::max(1.5, w / 300.0)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, mark, mark);
    p.drawLine(centre - QPointF(1.8 * mark, 0), centre + QPointF(1.8 * mark, 0));
    p.drawLine(centre - QPointF(0, 1.8 * mark), centre + QPointF(0, 1.8 * mark));
    p.restore();
}

QImage title_artwork_image() {
    QImage image(kTitleArtworkWidth, kTitleArtworkHeight, QImage::Format_RGB32);
    image.fill(QColor(0, 255, 255));
    QPainter p(&image);
    paint_title_artwork(p, QRectF(0, 0, kTitleArtworkWidth, kTitleArtworkHeight));
    p.end();
    return image;
}

}  // namespace vek
