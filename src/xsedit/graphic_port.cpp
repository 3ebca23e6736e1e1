/*
 * Implements the naming helper for item-array elements, a default picture reader that rejects
 * every path, and RecordedGraphic, a test window that keeps each request in maps keyed by item or
 * control name. The constructor seeds element 1 of each item array and the clusters and snapping
 * captions, as the window's layout would. Readers answer defaults for names never set: visible,
 * enabled, empty caption or text.
 */
#include "xsedit/graphic_port.h"

#include "platform/numtext.h"
#include "platform/recording_canvas.h"

namespace vek {

// Joins array and index as "name(index)", so goto_line and 3 give "goto_line(3)"; add_menu_element
// and array_captions build the same form inline.
std::string xs::element(const char* array, int index) { return std::string(array) + "(" + std::to_string(index) + ")"; }

// With no picture reader, every path is rejected with error 481.
RasterImage GraphicPort::read_picture(const std::string&) { throw RunTimeError(481, "Invalid picture"); }

RecordedGraphic::RecordedGraphic(int picture_width, int picture_height)
    : width(picture_width),
      height(picture_height),
      canvas_(std::make_unique<RecordingCanvas>(picture_width, picture_height)) {
    // Element 1 of each item array is part of the layout.
    menu_[xs::element(xs::kGotoLineArray, 1)].caption = xs::kGotoLine1;
    menu_[xs::element(xs::kGotoSectionArray, 1)].caption = xs::kGotoSection1;
    menu_[xs::element(xs::kCopyLayerArray, 1)].caption = xs::kCopyLayer1;
    menu_[xs::element(xs::kCopySectionArray, 1)].caption = xs::kCopySection1;
    for (const char* a : {xs::kGotoLineArray, xs::kGotoSectionArray, xs::kCopyLayerArray, xs::kCopySectionArray})
        array_size_[a] = 1;
    menu_[xs::kClusters].caption = xs::kClustersOn;
    menu_[xs::kSnap].caption = xs::kSnappingOn;
}

RecordedGraphic::~RecordedGraphic() = default;

Canvas* RecordedGraphic::canvas() { return canvas_.get(); }

// The array's size becomes the highest index added, so adding 2 then 5 leaves size 5, and
// array_captions reports empty captions for 3 and 4; an index of 1 or below only sets the caption.
void RecordedGraphic::add_menu_element(const std::string& array, int index, const std::string& caption) {
    Item& it = menu_[array + "(" + std::to_string(index) + ")"];
    it.caption = caption;
    int& n = array_size_[array];
    if (index > n) n = index;
}

// A control never set counts as visible, and likewise as enabled below.
bool RecordedGraphic::control_visible(const std::string& control) {
    auto it = visible_.find(control);
    return it == visible_.end() ? true : it->second;
}

bool RecordedGraphic::control_enabled(const std::string& control) const {
    auto it = enabled_.find(control);
    return it == enabled_.end() ? true : it->second;
}

RecordedGraphic::Item RecordedGraphic::item(const std::string& name) const {
    auto it = menu_.find(name);
    return it == menu_.end() ? Item{} : it->second;
}

std::vector<std::string> RecordedGraphic::array_captions(const std::string& array) const {
    std::vector<std::string> out;
    auto n = array_size_.find(array);
    if (n == array_size_.end()) return out;
    for (int i = 1; i <= n->second; ++i) out.push_back(item(array + "(" + std::to_string(i) + ")").caption);
    return out;
}

// A null picture marks the image unloaded; any other picture marks it loaded.
void RecordedGraphic::set_image_picture(std::shared_ptr<const RasterImage> p) {
    picture = std::move(p);
    image_is_loaded = picture != nullptr;
}

// Paths not in picture_files go to the base reader, which throws 481.
RasterImage RecordedGraphic::read_picture(const std::string& path) {
    auto it = picture_files.find(path);
    if (it == picture_files.end()) return GraphicPort::read_picture(path);
    return it->second;
}

std::string RecordedGraphic::text(const std::string& control) const {
    auto it = texts_.find(control);
    return it == texts_.end() ? std::string() : it->second;
}

}  // namespace vek
