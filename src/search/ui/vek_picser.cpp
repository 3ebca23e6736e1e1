/*
 * Builds the search picture on DrawingWindow. A MarksOverlay child covering the whole window
 * paints SetupMarks over the persistent picture, and two read-out labels sit at the top right. The
 * raise order set in the constructor keeps the overlay above the picture and the labels above
 * both. A change to the marks repaints only the overlay. Mouse moves, presses and releases go to
 * the search-picture functions and to SetupDrag, which moves the marks. screen_image paints the
 * same marks onto a copy of the picture.
 */
#include "search/ui/vek_picser.h"

#include <QEvent>
#include <QPainter>
#include <QResizeEvent>
#include <cmath>

#include "model/state.h"
#include "model/view_codes.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_registry.h"
#include "render/fitting.h"
#include "search/search_picture.h"

namespace vek {

// Paints the set-up marks over the picture in the picture's current scale. It
// takes no mouse input: the picture below gets the pointer.
class MarksOverlay : public QWidget {
public:
    MarksOverlay(SetupMarks& marks, Canvas& canvas, QWidget* parent) : QWidget(parent), marks_(marks), canvas_(canvas) {
        // Mouse events pass through to the picture beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Without a system background the picture shows through wherever no mark is drawn.
        setAttribute(Qt::WA_NoSystemBackground);
        setObjectName(vek_picser::kMarks);
    }

    void paint_marks(QPainter& p) const {
        p.setRenderHint(QPainter::Antialiasing, false);
        const QColor magenta(255, 0, 255), blue(0, 0, 255), red(255, 0, 0), handle(0, 128, 128);
        auto ellipse = [&](int n, const QColor& colour) {
            const ShapeMark& m = marks_.shape(n);
            if (!m.visible) return;
            const double x = canvas_.to_pixel_x(m.left), y = canvas_.to_pixel_y(m.top);
            // Only magnitudes are used, so a negative converted extent still gives a rectangle
            // growing right and down from the mapped left/top point.
            const double w = std::fabs(canvas_.to_pixel_dx(m.width)), h = std::fabs(canvas_.to_pixel_dy(m.height));
            p.setPen(QPen(colour, 1));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(x, y, w, h));
        };
        auto line = [&](const LineMark& l, const QPen& pen) {
            if (!l.visible) return;
            p.setPen(pen);
            p.drawLine(QPointF(canvas_.to_pixel_x(l.x1), canvas_.to_pixel_y(l.y1)),
                       QPointF(canvas_.to_pixel_x(l.x2), canvas_.to_pixel_y(l.y2)));
        };
        ellipse(kShapeTrialEllipse, magenta);
        ellipse(kShapeFirstSample, magenta);
        ellipse(kShapeSecondSample, blue);
        QPen dashed(Qt::black, 1, Qt::DashLine);
        // The four box edges are drawn dashed in black.
        for (int k = 0; k < 4; ++k) line(marks_.box_edge(k), dashed);
        for (int n : {kLineTangent, kLineCommonPointDown, kLineCentreAcross, kLineCentreUp})
            line(marks_.line(n), QPen(red, 1));
        p.setPen(QPen(handle, 1));
        p.setBrush(handle);
        // Handles are the shape marks numbered from kShapeFirstBoxHandle to kShapeCentreHandle.
        // Each is a filled square whose top-left corner is at the mark's left/top.
        for (int n = kShapeFirstBoxHandle; n <= kShapeCentreHandle; ++n) {
            const ShapeMark& m = marks_.shape(n);
            if (!m.visible) continue;
            const double x = canvas_.to_pixel_x(m.left), y = canvas_.to_pixel_y(m.top);
            // With a 1-pixel pen and antialiasing off, a rectangle of kHandlePixels - 1 covers
            // kHandlePixels pixels on each side.
            p.drawRect(QRectF(x, y, SetupMarks::kHandlePixels - 1, SetupMarks::kHandlePixels - 1));
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paint_marks(p);
    }

private:
    SetupMarks& marks_;
    Canvas& canvas_;
};

namespace {

QLabel* readout(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    l->setAutoFillBackground(true);
    l->setStyleSheet("QLabel { background-color: white; border: 1px solid black; }");
    // Every read-out is 1815 by 255 twips, converted to pixels.
    l->resize(twips_to_pixels(1815), twips_to_pixels(255));
    return l;
}

}  // namespace

vek_picser::vek_picser(State& st, QWidget* parent) : DrawingWindow(st, kName, parent) {
    setAutoFillBackground(true);
    // The overlay maps marks through the window's own canvas, so it follows the picture's scale.
    overlay_ = new MarksOverlay(marks_, canvas(), this);
    overlay_->setGeometry(rect());
    label3_ = readout(this, kLabel3);
    label4_ = readout(this, kLabel4);
    label3_->setText(" Y = ");
    label4_->setText(" Z = ");
    place_readouts();
    // Overlay above the picture first, then both labels above the overlay.
    overlay_->raise();
    label3_->raise();
    label4_->raise();
    // A change to the marks repaints the overlay alone; the picture is not redrawn.
    marks_.set_on_change([this] { overlay_->update(); });
}

QImage vek_picser::screen_image() {
    // Painting on the local QImage detaches it, so the window's picture is left without marks.
    QImage img = picture()->picture();
    QPainter p(&img);
    overlay_->paint_marks(p);
    return img;
}

void vek_picser::place_readouts() {
    const int w = label3_->width();
    // The right edge is 120 twips in from the window's edge. Label4 sits flush with it; Label3
    // sits to its left with a 60-twip gap.
    const int right = width() - twips_to_pixels(120);
    label4_->move(right - w, 0);
    label3_->move(right - 2 * w - twips_to_pixels(60), 0);
}

void vek_picser::resizeEvent(QResizeEvent* event) {
    DrawingWindow::resizeEvent(event);
    // The overlay is resized with the window so marks can be painted anywhere on it.
    overlay_->setGeometry(0, 0, event->size().width(), event->size().height());
    place_readouts();
}

bool vek_picser::eventFilter(QObject* watched, QEvent* event) {
    // A double-click counts as a click; the event still goes on to the base filter.
    if (watched == picture() && event->type() == QEvent::MouseButtonDblClick) search_picture_clicked(st_);
    return DrawingWindow::eventFilter(watched, event);
}

void vek_picser::activated() { set_view_main_caption(st_, ""); }

// Showing under the active window is handled as an activation.
void vek_picser::shown_under_active_window() { activated(); }

namespace {

Qt::CursorShape cursor_of(DragPointer p) {
    switch (p) {
    case DragPointer::Move: return Qt::SizeAllCursor;
    case DragPointer::NorthSouth: return Qt::SizeVerCursor;
    case DragPointer::WestEast: return Qt::SizeHorCursor;
    case DragPointer::NorthWestSouthEast: return Qt::SizeFDiagCursor;
    case DragPointer::NorthEastSouthWest: return Qt::SizeBDiagCursor;
    default: return Qt::ArrowCursor;
    }
}

}  // namespace

void vek_picser::picture_mouse_move(const QPointF& world, Qt::MouseButtons) {
    search_picture_pointer_moved(st_, static_cast<float>(world.x()), static_cast<float>(world.y()));
    const int view = st_.view_code;
    // Outside a set-up view, with no drag under way, a move only reports the pointer.
    if (!is_setup_view(view) && !drag_.any()) return;
    const SetupDrag::Move m = drag_.move(st_, marks_, world.x(), world.y());
    picture()->setCursor(cursor_of(m.pointer));
}

void vek_picser::picture_mouse_down(const QPointF& world, Qt::MouseButton) {
    const char* name = search_picture_controller(st_.view_code);
    // open is true only when the view has a controller window name and a window of that name is
    // loaded.
    const bool open = name && windows().loaded_names().contains(QString::fromLatin1(name));
    drag_.press(st_, marks_, world.x(), world.y(), open);
}

// A click is a press and a release over the picture.
void vek_picser::picture_mouse_up(const QPointF&, Qt::MouseButton) {
    // The drag is ended and the arrow restored before the click is handled.
    drag_.release(st_);
    picture()->setCursor(Qt::ArrowCursor);
    search_picture_clicked(st_);
}

}  // namespace vek
