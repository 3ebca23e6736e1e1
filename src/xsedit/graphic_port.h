#pragma once
// The cross-section editor window (vek_graphic) as the editor's logic sees it:
// its picture, its size, its menu items and controls by their names, the point
// table's display and the background image. The window implements it; tests
// record it (RecordedGraphic).
//
// Menu items and controls are named as the window names them: "zoomin",
// "Command1", and an element of an item array with its index: "goto_line(3)".
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editors/section_editor_port.h"
#include "platform/canvas.h"

namespace vek {

class RecordingCanvas;

// Names of the window's menu items, controls and item arrays, shared by the
// logic, the window and the tests.
namespace xs {
inline constexpr const char* kWindow = kSectionEditorWindow;
// Menu bar.
inline constexpr const char* kContinue = "continue";
inline constexpr const char* kInsertPoint = "insert_point";
inline constexpr const char* kDeletePoint = "delete_point";
inline constexpr const char* kCopy = "copy";
inline constexpr const char* kCopyAbove = "copyabove";
inline constexpr const char* kCopyBelow = "copybelow";
inline constexpr const char* kCopyLayer = "copylayer";
inline constexpr const char* kCopyLayerArray = "copy_layer";
inline constexpr const char* kSep3 = "sep3";
inline constexpr const char* kCopySection = "copysection";
inline constexpr const char* kCopySectionArray = "copy_section";
inline constexpr const char* kLayer = "layer";
inline constexpr const char* kGotoLineArray = "goto_line";
inline constexpr const char* kSection = "section";
inline constexpr const char* kGotoSectionArray = "goto_section";
inline constexpr const char* kZoom = "zoom";
inline constexpr const char* kZoomIn = "zoomin";
inline constexpr const char* kZoomOut = "zoomout";
inline constexpr const char* kFitToScreen = "fittoscreen";
inline constexpr const char* kImage = "image";
inline constexpr const char* kLoadImage = "loadimage";
inline constexpr const char* kUnloadImage = "unloadimage";
inline constexpr const char* kRescaleImage = "rescale_image";
inline constexpr const char* kCancel = "cancel";
inline constexpr const char* kHelp = "help";
inline constexpr const char* kSpacer = "b";
inline constexpr const char* kClusters = "clusters";
inline constexpr const char* kSnap = "snap";
// Controls.
inline constexpr const char* kFrame = "frame";             // the point-table panel
inline constexpr const char* kSectionButton = "Command3";  // next section
inline constexpr const char* kLineButton = "Command1";     // next line
inline constexpr const char* kLineLabel = "Label5";        // name of the current line
inline constexpr const char* kHint = "Label7";
inline constexpr const char* kReadout = "Picture1";
inline constexpr const char* kReadoutY = "Label2";
inline constexpr const char* kReadoutZ = "Label3";
inline constexpr const char* kPromptBar = "Picture2";
inline constexpr const char* kPromptCancel = "Command2";
inline constexpr const char* kPrompt = "Label1";
inline constexpr const char* kSlope = "Label6";
inline constexpr const char* kImageControl = "Image1";
inline constexpr const char* kCircle = "circ";
// Point table.
inline constexpr const char* kCellArray = "gridlab";
inline constexpr const char* kRowHeadingArray = "linum";
inline constexpr const char* kColumnHeadingArray = "colnum";
inline constexpr const char* kEditBox = "ed";
inline constexpr const char* kScrollBar = "VScroll1";

// Captions.
inline constexpr const char* kClustersOn = "Cl&usters On";
inline constexpr const char* kClustersOff = "Cl&usters Off";
inline constexpr const char* kSnappingOn = "S&napping On";
inline constexpr const char* kSnappingOff = "S&napping Off";
inline constexpr const char* kEditingCaption = "         EDITING CROSS-SECTION";
// Element 1 of each item array, as laid out.
inline constexpr const char* kGotoLine1 = "Go To Layer 1";
inline constexpr const char* kGotoSection1 = "Go To Section 1";
inline constexpr const char* kCopyLayer1 = "Layer &1";
inline constexpr const char* kCopySection1 = "Section &1";
// The reference profiles' colour number &H0080FF: orange.
inline constexpr unsigned kReferenceColour = 0x0080FF;

// "goto_line(3)"
std::string element(const char* array, int index);
}  // namespace xs

// A rectangle in drawing units (left, top, width, height).
struct DrawingRect {
    double left = 0, top = 0, width = 0, height = 0;
};

class GraphicPort {
public:
    virtual ~GraphicPort() = default;

    // The window's picture; null when there is none (nothing is drawn then).
    virtual Canvas* canvas() = 0;
    // The window's outer width and height (any unit; only their ratio counts).
    virtual double window_width() = 0;
    virtual double window_height() = 0;
    // Shows the window (it is on display from its load on).
    virtual void show() {}

    // ---- menus ----
    // Item `index` (2..) of an item array, made at load after the elements
    // before it; element 1 is part of the layout. An element that exists gets
    // the caption.
    virtual void add_menu_element(const std::string& array, int index, const std::string& caption) = 0;
    virtual void set_menu_enabled(const std::string& item, bool enabled) = 0;
    virtual void set_menu_visible(const std::string& item, bool visible) = 0;
    virtual void set_menu_caption(const std::string& item, const std::string& caption) = 0;

    // ---- controls ----
    virtual void set_control_text(const std::string& control, const std::string& text) = 0;
    virtual void set_control_visible(const std::string& control, bool visible) = 0;
    virtual bool control_visible(const std::string& control) = 0;
    virtual void set_control_enabled(const std::string& /*control*/, bool) {}
    // Puts a control's top-left corner at (left, top) in drawing units.
    virtual void move_control(const std::string& /*control*/, double /*left*/, double /*top*/) {}
    // A control's width and height in drawing units (0 when unknown).
    virtual double control_width(const std::string& /*control*/) { return 0; }
    virtual double control_height(const std::string& /*control*/) { return 0; }
    // The window's mouse pointer: 0 default, 2 cross, 5 four-way arrow, 99 the pan pointer.
    virtual void set_pointer(int /*pointer*/) {}

    // ---- point table ----
    // Makes the table's cells, headings and scroll bar (once per window load)
    // and shows the table's editor (xsedit_table) in them.
    virtual void table_build() = 0;

    // ---- background image (its rectangle in drawing units) ----
    virtual bool image_loaded() { return false; }
    virtual DrawingRect image_rect() { return {}; }
    virtual void set_image_rect(const DrawingRect&) {}
    virtual void set_image_visible(bool) {}
    // The picture shown (null: none, the image is unloaded), whether it is shown
    // and whether it lies in front of the section's lines or behind them.
    virtual void set_image_picture(std::shared_ptr<const RasterImage>) {}
    virtual std::shared_ptr<const RasterImage> image_picture() { return {}; }
    virtual bool image_shown() { return false; }
    virtual void set_image_in_front(bool) {}
    virtual bool image_in_front() { return false; }
    // Reads a picture file (BMP, GIF, JPEG, TIFF); throws RunTimeError with the
    // classic error number and description when it cannot.
    virtual RasterImage read_picture(const std::string& path);
    // The reference-point window (vek_scale): loaded, or brought to the front
    // when it is; closed. The prompt (vek_scale2): shown with a text; closed.
    virtual void show_scale_window() {}
    virtual void close_scale_window() {}
    virtual void show_scale_prompt(const std::string& /*text*/) {}
    virtual void close_scale_prompt() {}

    // Closes the window (the editor's own unload runs from its close).
    virtual void unload() = 0;
    // Closes the window and opens it again, which loads the section
    // current_section (a change of section).
    virtual void reload() = 0;
};

// Remembers what the editor asked of its window. The picture is a recording
// canvas of picture_width x picture_height pixels; the window's size is that
// of the picture.
class RecordedGraphic : public GraphicPort {
public:
    RecordedGraphic(int picture_width = 1000, int picture_height = 700);
    ~RecordedGraphic() override;

    Canvas* canvas() override;
    RecordingCanvas& recording() { return *canvas_; }
    double window_width() override { return width; }
    double window_height() override { return height; }
    void show() override { ++shows; }

    void add_menu_element(const std::string& array, int index, const std::string& caption) override;
    void set_menu_enabled(const std::string& item, bool enabled) override { menu_[item].enabled = enabled; }
    void set_menu_visible(const std::string& item, bool visible) override { menu_[item].visible = visible; }
    void set_menu_caption(const std::string& item, const std::string& caption) override {
        menu_[item].caption = caption;
    }
    void set_control_text(const std::string& control, const std::string& text) override { texts_[control] = text; }
    void set_control_visible(const std::string& control, bool visible) override { visible_[control] = visible; }
    bool control_visible(const std::string& control) override;
    void set_control_enabled(const std::string& control, bool enabled) override { enabled_[control] = enabled; }
    bool control_enabled(const std::string& control) const;
    void move_control(const std::string& control, double left, double top) override {
        places[control] = DrawingRect{left, top, 0, 0};
    }
    double control_width(const std::string& control) override { return sizes[control].width; }
    double control_height(const std::string& control) override { return sizes[control].height; }
    void set_pointer(int p) override { pointer = p; }

    void table_build() override { ++table_builds; }

    bool image_loaded() override { return image_is_loaded; }
    DrawingRect image_rect() override { return image; }
    void set_image_rect(const DrawingRect& r) override { image = r; }
    void set_image_visible(bool v) override { image_visible = v; }
    void set_image_picture(std::shared_ptr<const RasterImage> p) override;
    std::shared_ptr<const RasterImage> image_picture() override { return picture; }
    bool image_shown() override { return image_visible; }
    void set_image_in_front(bool front) override { image_front = front; }
    bool image_in_front() override { return image_front; }
    // The pictures of picture_files by path; any other path is an invalid picture.
    RasterImage read_picture(const std::string& path) override;
    void show_scale_window() override {
        ++scale_window_shows;
        scale_window_open = true;
    }
    void close_scale_window() override { scale_window_open = false; }
    void show_scale_prompt(const std::string& text) override {
        prompt = text;
        prompt_open = true;
        ++prompt_shows;
    }
    void close_scale_prompt() override { prompt_open = false; }

    void unload() override { ++unloads; }
    void reload() override { ++reloads; }

    // A menu item as the window would show it; items never set are enabled and
    // visible with an empty caption.
    struct Item {
        std::string caption;
        bool enabled = true;
        bool visible = true;
    };
    Item item(const std::string& name) const;
    // Captions of elements 1..n of an item array (element 1 from its layout caption).
    std::vector<std::string> array_captions(const std::string& array) const;
    std::string text(const std::string& control) const;

    double width, height;
    int shows = 0, table_builds = 0, unloads = 0, reloads = 0;
    int pointer = 0;
    bool image_is_loaded = false;
    bool image_visible = false;
    DrawingRect image;
    std::shared_ptr<const RasterImage> picture;
    bool image_front = false;
    std::map<std::string, RasterImage> picture_files;
    int scale_window_shows = 0, prompt_shows = 0;
    bool scale_window_open = false, prompt_open = false;
    std::string prompt;
    std::map<std::string, DrawingRect> places;
    std::map<std::string, DrawingRect> sizes;  // what control_width / control_height answer

private:
    std::unique_ptr<RecordingCanvas> canvas_;
    std::map<std::string, Item> menu_;
    std::map<std::string, int> array_size_;
    std::map<std::string, std::string> texts_;
    std::map<std::string, bool> visible_;
    std::map<std::string, bool> enabled_;
};

}  // namespace vek
