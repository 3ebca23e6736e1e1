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

    // ---- what the window shows ----
    const std::string& heading(int i) const { return headings_[static_cast<std::size_t>(i)]; }  // 1..8
    const std::string& cell(int i) const { return cells_[static_cast<std::size_t>(i)]; }        // 1..8
    std::string extent_text() const;  // Label2
    int cursor_row() const { return cursor_; }
    int current_cell() const { return cell_; }  // the row the edit box lies on
    int current_item() const { return current_; }
    int first_shown() const { return first_; }
    int count() const { return count_; }
    float x(int r) const { return x_[static_cast<std::size_t>(r)]; }
    const std::string& edit_text() const { return edit_text_; }
    bool scroll_visible() const { return count_ >= kRows; }
    int scroll_max() const { return count_ < kRows ? 1 : count_ - kRows + 1; }
    int version() const { return version_; }
    bool closed() const { return closed_; }

    // ---- events ----
    void edit_changed(const std::string& text);
    void key_up();
    void key_down();
    void key_tab();
    void key_side();  // Left or Right: commits and stays
    void click_row(int i);
    void scrolled(int value);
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
    void fill();
    void move(bool commit = true);
    void commit();
    void lay_edit_box();
    void insert_at(int p);
    void publish_structure();
    void limit_refused();
    void close_window();
    void take_back_blank_sections();
    void changed() { ++version_; }

    State& st_;
    std::array<std::string, kRows + 1> headings_{};
    std::array<std::string, kRows + 1> cells_{};
    std::array<float, kListRoom + 1> x_{};        // the working list, typed values included
    std::array<float, kListRoom + 1> stored_x_{}; // the project's positions, moved with the sections
    std::array<bool, kListRoom + 1> fresh_{};     // sections this window added
    int count_ = 0;
    int cursor_ = 1;
    int cell_ = 1;
    int current_ = 1;
    int first_ = 1;
    bool refill_ = false;
    bool no_append_ = false;
    std::string edit_text_;
    bool closed_ = false;
    int version_ = 0;
};

}  // namespace vek
