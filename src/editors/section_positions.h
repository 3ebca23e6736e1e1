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
// back the sections this window added that are still without lines; a section
// it added that has got lines since (in the cross-section editor) keeps Cancel
// from closing the window, with a message, until it is given a position and
// stored by Continue, or deleted.
//
// Adding, inserting and deleting sections (also the blank row appended by Down,
// Tab or a click) and taking sections back ask may_change for renumbering
// sections (model/project_holds.h); Continue asks for changing the project.
#include <array>
#include <cstdint>
#include <string>

#include "editors/row_list.h"
#include "model/window_names.h"

namespace vek {

struct State;

// Cancel refused: section r was added here and has lines but no position.
std::string fresh_section_message(int r);

class SectionPositionsTable {
public:
    static constexpr const char* kName = window_names::kSectionPositions;
    static constexpr int kRows = 8;
    static constexpr int kListRoom = 36;

    explicit SectionPositionsTable(State& st);

    void load();

    CellTableEditor& editor() { return list_.editor(); }
    const CellTableEditor& editor() const { return list_.editor(); }

    // ---- what the window shows ----
    std::string heading(int i) const { return editor().item_heading_text(i); }  // 1..8
    std::string cell(int i) const { return editor().cell_text(i); }             // 1..8
    std::string extent_text() const;                                            // Label2
    int cursor_row() const { return editor().cursor_row(); }
    int current_item() const { return editor().current_item(); }
    int first_shown() const { return editor().first_item(); }
    int count() const { return list_.count(); }
    float x(int r) const { return list_.value(r, 1); }
    const std::string& edit_text() const { return editor().edit_text(); }
    bool scroll_visible() const { return editor().scroll_bar_visible(); }
    int scroll_max() const { return editor().scroll_maximum(); }
    bool closed() const { return closed_; }

    // ---- events the window forwards (its cell table forwards the rest) ----
    void edit_changed(const std::string& text) { editor().edit_changed(text); }
    void key_up() { editor().key_down(TableKey::Up); }
    void key_down() { editor().key_down(TableKey::Down); }
    void key_tab() { editor().key_down(TableKey::Tab); }
    void key_side() { editor().key_down(TableKey::Right); }
    void click_row(int i) { editor().click_cell(i); }
    void scrolled(int value) { editor().scroll_changed(value); }
    void add_section();
    void insert_section();
    void delete_section();
    void continue_chain();
    void cancel();
    // The close box: as Cancel; false when the window is to stay open.
    bool close_box();
    // Closed by the program (its project replaced): the blank sections taken
    // back when the project is still this window's, nothing asked or refused.
    void discard();
    void help();
    // Another window or a command stored positions: each the user left as
    // shown takes the project's value now; what the user typed stays.
    void follow();

    // The limit message.
    std::string limit_message() const;

private:
    void inserted(int p);
    void removed(int p);
    void publish_structure();
    void close_window();
    void take_back_blank_sections();
    int fresh_section_with_lines() const;
    bool any_blank_fresh_section() const;

    State& st_;
    RowList list_;                                 // the working list, typed values included
    std::array<float, kListRoom + 1> stored_x_{};  // the project's positions, moved with the sections
    std::array<bool, kListRoom + 1> fresh_{};      // sections this window added
    bool closed_ = false;
    std::uint32_t generation_ = 0;  // the project's, at the load
};

}  // namespace vek
