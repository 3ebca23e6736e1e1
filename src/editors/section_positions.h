#pragma once
// The cross-section positions window (vek_sections) without its widgets: the X
// position of every cross-section as a list of eight rows, the cursor and the
// edit box, adding, inserting and deleting sections with their lines, and
// Continue, Cancel and closing.
//
// Typed positions are a working list that Continue checks and stores. Adding,
// inserting and deleting a section change the project at once: the lines of
// every surface move with their sections, and the section count and positions
// follow, a new section at X 0, so that lines and positions always belong
// together. Cancel (and the close box) discards the typed positions and takes
// back the sections this window added that are still without lines.
#include <array>
#include <string>

#include "editors/cell_table_editor.h"

namespace vek {

struct State;

class SectionPositionsTable {
public:
    static constexpr const char* kName = "vek_sections";
    static constexpr int kRows = 8;
    static constexpr int kHelpContext = 31;
    static constexpr int kListRoom = 36;

    explicit SectionPositionsTable(State& st);

    void load();

    CellTableEditor& editor() { return editor_; }
    const CellTableEditor& editor() const { return editor_; }

    // ---- what the window shows ----
    std::string heading(int i) const { return editor_.item_heading_text(i); }  // 1..8
    std::string cell(int i) const { return editor_.cell_text(i); }             // 1..8
    std::string extent_text() const;  // Label2
    int cursor_row() const { return editor_.cursor_row(); }
    int current_item() const { return editor_.current_item(); }
    int first_shown() const { return editor_.first_item(); }
    int count() const { return count_; }
    float x(int r) const { return x_[static_cast<std::size_t>(r)]; }
    const std::string& edit_text() const { return editor_.edit_text(); }
    bool scroll_visible() const { return editor_.scroll_bar_visible(); }
    int scroll_max() const { return editor_.scroll_maximum(); }
    bool closed() const { return closed_; }

    // ---- events the window forwards (its cell table forwards the rest) ----
    void edit_changed(const std::string& text) { editor_.edit_changed(text); }
    void key_up() { editor_.key_down(TableKey::Up); }
    void key_down() { editor_.key_down(TableKey::Down); }
    void key_tab() { editor_.key_down(TableKey::Tab); }
    void key_side() { editor_.key_down(TableKey::Right); }
    void click_row(int i) { editor_.click_cell(i); }
    void scrolled(int value) { editor_.scroll_changed(value); }
    void add_section();
    void insert_section();
    void delete_section();
    void continue_chain();
    void cancel();
    void close_box();
    void help();

    // The limit message.
    std::string limit_message() const;

private:
    void insert_at(int p);
    void remove_at(int p);
    void publish_structure();
    void settle_on(int item);
    void close_window();
    void take_back_blank_sections();

    State& st_;
    CellTableEditor editor_;
    std::array<float, kListRoom + 1> x_{};        // the working list, typed values included
    std::array<float, kListRoom + 1> stored_x_{}; // the project's positions, moved with the sections
    std::array<bool, kListRoom + 1> fresh_{};     // sections this window added
    int count_ = 0;
    bool closed_ = false;
};

}  // namespace vek
