#pragma once
// vek_graphic: the cross-section editor window. A child of the main window
// without border or caption bar that fills its inner area, with its own menu
// bar over a white picture in the section's drawing units (Y across, elevation
// x vertical exaggeration up). Over the picture: the point-table panel `frame`
// (section and line buttons, line name, the point table, the pan hint), the
// cursor read-out Picture1, the prompt bar Picture2, the slope label Label6,
// the image Image1 and the marker circ.
//
// The window is thin: the editor's logic (xsedit/editor.h, xsedit/point_table.h)
// does the work; the window shows what it is told through GraphicPort and hands
// every menu, button, mouse and key event to it. One instance, made and
// unloaded through the window registry:
//
//     open_cross_section_editor(st);   // on st.current_section (set by the opener)
//
// Menu items and controls carry the names of xsedit/graphic_port.h (xs::...).
// Items whose commands are not part of the program yet stay disabled. Ctrl+A
// and Ctrl+B run the copy commands also while the point table's edit box has
// the keyboard focus.
#include <QHash>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "platform/ui/window_registry.h"
#include "render/ui/drawing_window.h"
#include "xsedit/graphic_port.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

namespace vek {

struct State;
class CellTable;

class vek_graphic : public DrawingWindow, public GraphicPort {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::Drawing;
    static constexpr const char* kName = xs::kWindow;
    static constexpr WindowHolds kHolds = holds_by_itself(Holder::SectionEditor);
    static constexpr WindowShows kShows =
        shows(kPartSections | kPartMaterials | kPartCounts | kPartGrid | kPartSurfaceInputs | kPartInterpolation);

    explicit vek_graphic(State& st, QWidget* parent = nullptr);
    ~vek_graphic() override;

    // The window's Load: the editor's load on current_section.
    void load();
    // Another window or a command stored into what the editor shows around its
    // working copy: captions, profiles and drawing as the project has them now.
    void follow();

    void activated() override;
    void shown_under_active_window() override;

    // ---- for the program and tests ----
    QMenuBar* menu_bar() const { return bar_; }
    QAction* item(const QString& name) const { return items_.value(name); }
    QMenu* menu(const QString& name) const { return menus_.value(name); }
    // Runs an item's command as a click on it does; false when the item does
    // not exist, is disabled or is a submenu.
    bool click(const QString& name);
    QFrame* frame() const { return frame_; }
    CellTable* table() const { return table_; }
    QWidget* control(const QString& name) const;
    // A pixel of the picture in drawing units and back.
    QPointF world_at(const QPoint& picture_pixel) const;
    QPoint pixel_at(double x, double y) const;

    // ---- GraphicPort ----
    Canvas* canvas() override;
    double window_width() override;
    double window_height() override;
    void show() override;
    void add_menu_element(const std::string& array, int index, const std::string& caption) override;
    void set_menu_enabled(const std::string& item, bool enabled) override;
    void set_menu_visible(const std::string& item, bool visible) override;
    void set_menu_caption(const std::string& item, const std::string& caption) override;
    void set_control_text(const std::string& control, const std::string& text) override;
    void set_control_visible(const std::string& control, bool visible) override;
    bool control_visible(const std::string& control) override;
    void set_control_enabled(const std::string& control, bool enabled) override;
    void move_control(const std::string& control, double left, double top) override;
    double control_width(const std::string& control) override;
    double control_height(const std::string& control) override;
    void set_pointer(int pointer) override;
    void table_build() override;
    void unload() override;
    void reload() override;
    // Closed to be made anew at once (not the user closing it).
    void close_to_remake();
    // The background image (Image1): drawn by the editor on the picture.
    bool image_loaded() override { return image_picture_ != nullptr; }
    DrawingRect image_rect() override { return image_rect_; }
    void set_image_rect(const DrawingRect& r) override { image_rect_ = r; }
    void set_image_visible(bool v) override { image_visible_ = v; }
    void set_image_picture(std::shared_ptr<const RasterImage> p) override { image_picture_ = std::move(p); }
    std::shared_ptr<const RasterImage> image_picture() override { return image_picture_; }
    bool image_shown() override { return image_visible_; }
    void set_image_in_front(bool front) override { image_front_ = front; }
    bool image_in_front() override { return image_front_; }
    RasterImage read_picture(const std::string& path) override;
    void show_scale_window() override;
    void close_scale_window() override;
    void show_scale_prompt(const std::string& text) override;
    void close_scale_prompt() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_menus();
    void build_controls();
    QMenu* add_menu(const QString& name, const QString& caption, QMenu* parent = nullptr);
    QAction* add_item(QMenu* parent, const QString& name, const QString& caption, std::function<void()> command = {},
                      const QKeySequence& key = {});
    void apply_enabled(const QString& name);
    void lay_out();
    // An item array element's command (goto_section(s), ...).
    std::function<void()> element_command(const QString& array, int index);

    QMenuBar* bar_;
    QHash<QString, QAction*> items_;
    QHash<QString, QMenu*> menus_;
    QHash<QString, bool> rules_;  // enabled as the editor last set it
    QHash<QString, std::function<void()>> commands_;
    QHash<QString, QWidget*> controls_;
    QFrame* frame_ = nullptr;
    CellTable* table_ = nullptr;
    bool loaded_ = false;
    bool unloaded_ = false;
    bool remaking_ = false;  // closed to be made anew on another section or mode
    bool frame_moved_ = false;
    // Image1.
    std::shared_ptr<const RasterImage> image_picture_;
    DrawingRect image_rect_;
    bool image_visible_ = false;
    bool image_front_ = false;
};

// Opens the cross-section editor on current_section: an open editor is closed
// first, a new one is made through the window registry and loaded.
void open_cross_section_editor(State& st);

}  // namespace vek
