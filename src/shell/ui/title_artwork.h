#pragma once
// The program's title artwork: a slope in cross-section, its strata and water
// table, and a circular sliding surface cutting the sliding mass into columns,
// painted as vectors into any rectangle (its own size is 600 by 669 pixels).
#include <QImage>
#include <QRectF>

class QPainter;

namespace vek {

inline constexpr int kTitleArtworkWidth = 600;
inline constexpr int kTitleArtworkHeight = 669;

// Paints the artwork stretched to `area`.
void paint_title_artwork(QPainter& painter, const QRectF& area);

// The artwork at its own size.
QImage title_artwork_image();

}  // namespace vek
