#pragma once
// The layer surfaces window (vek_inputm) and the piezometric surfaces window
// (vek_piezom) without their widgets: the rows they show, the cursor, the edit
// box's text, the scroll bar, the input method of each surface, adding,
// inserting and deleting surfaces, and where Continue, Cancel and closing lead.
// The windows forward their events here and show what the table holds.
//
// Neither window keeps a working copy: names, input methods, file names and
// depths reach the project the moment they are entered, and closing a window
// rebuilds the surfaces.
//
// A table's questions (grid-file dialog, depth box, messages) that its refresh
// raises are held back while the window is not yet on screen and asked when the
// window tells the table it is shown.
#include <string>
#include <vector>

#include "editors/input_method.h"

namespace vek {

struct State;

class SurfaceTable {
public:
    SurfaceTable(State& st, int visible_rows, const char* window_name, int help_context);
    virtual ~SurfaceTable() = default;
    SurfaceTable(const SurfaceTable&) = delete;
    SurfaceTable& operator=(const SurfaceTable&) = delete;

    // Form Load up to the first move; the window is not on screen yet.
    virtual void load() = 0;
    // The window is on screen: the questions held back are asked now.
    void shown();
    bool is_shown() const { return shown_; }

    // ---- what the window shows ----
    int visible_rows() const { return rows_; }
    const SurfaceRow& row(int i) const { return view_[static_cast<std::size_t>(i)]; }  // 1..visible rows
    int cursor_row() const { return cursor_; }
    int edited_row() const { return edited_; }   // the row the edit box lies on
    int current_item() const { return current_; }
    int first_shown() const { return first_; }
    const std::string& edit_text() const { return edit_text_; }
    bool scroll_visible() const { return scroll_visible_; }
    int scroll_limit() const;  // the item count, at most max_materials (at least 1)
    // Bumped whenever the window must show the table again.
    int version() const { return version_; }
    bool closed() const { return closed_; }

    // ---- events ----
    virtual void edit_changed(const std::string& /*text*/) {}
    virtual void key_up() = 0;
    virtual void key_down() = 0;
    virtual void key_tab() = 0;
    virtual void key_enter() {}
    void click_row(int i);
    void scrolled(int value);
    virtual void method_chosen(int i, int index) = 0;
    virtual void change_clicked(int i) = 0;
    virtual void continue_chain() = 0;
    void cancel();
    // The window's close box: as Cancel (the chain of a new project ends).
    void close_box();
    void help();

protected:
    virtual int item_count() const = 0;
    virtual int surface_of(int item) const = 0;
    // The heading (and name) of an item's row.
    virtual void fill_texts(int item, SurfaceRow& row) const = 0;
    // The questions the refresh asks for row i (item `item`); false stops the
    // refresh's questions for the rows after it.
    virtual bool ask_for_row(int i, int item) = 0;
    virtual void commit() {}
    virtual std::string edit_text_of(int i) const = 0;
    // The question on the empty row after the last item; empty for none.
    virtual std::string add_question() const = 0;
    // Yes to the add question: adds the item at `item` (refresh and move included).
    virtual void add_from_question(int item) = 0;
    // What closing the window does to the project (the close itself follows).
    virtual void on_closing() = 0;

    void refresh();
    void move();
    // Closes the window: its closing work once, then the window goes.
    void close_window();
    // The end of a new project's chain when no window follows: surfaces rebuilt,
    // this window closed, the whole model drawn, pending_action 0.
    void end_chain();
    // After a delete: the view and the cursor settled on the items left.
    void settle_after_delete();
    bool any_layer_from_sections() const;
    void changed() { ++version_; }

    State& st_;
    const int rows_;
    const char* const window_name_;
    const int help_context_;
    std::vector<SurfaceRow> view_;  // 0 unused
    int cursor_ = 1;
    int edited_ = 1;
    int current_ = 1;
    int first_ = 1;
    bool refresh_flag_ = false;
    bool suppress_question_ = false;
    bool scroll_visible_ = false;
    std::string edit_text_;
    bool shown_ = false;
    bool closed_ = false;
    int version_ = 0;
};

// vek_inputm: layers as 10 rows drawn from the bottom up.
class LayerSurfacesTable : public SurfaceTable {
public:
    static constexpr const char* kName = "vek_inputm";
    static constexpr int kRows = 10;
    static constexpr int kHelpContext = 29;
    explicit LayerSurfacesTable(State& st);

    void load() override;
    void edit_changed(const std::string& text) override;
    void key_up() override;    // the layer above
    void key_down() override;  // the layer below
    void key_tab() override;   // as Up
    void method_chosen(int i, int index) override;
    void change_clicked(int i) override;
    void continue_chain() override;

    void add_layer();
    void insert_layer();
    void delete_layer();

protected:
    int item_count() const override;
    int surface_of(int item) const override { return item; }
    void fill_texts(int item, SurfaceRow& row) const override;
    bool ask_for_row(int i, int item) override;
    void commit() override;
    std::string edit_text_of(int i) const override { return row(i).name; }
    std::string add_question() const override { return "Do you wish to add a material layer?"; }
    void add_from_question(int item) override { insert_at(item); }
    void on_closing() override;

private:
    void insert_at(int n);
};

// vek_piezom: piezometric surfaces as 5 rows from the top down.
class PiezoSurfacesTable : public SurfaceTable {
public:
    static constexpr const char* kName = "vek_piezom";
    static constexpr int kRows = 5;
    static constexpr int kHelpContext = 30;
    explicit PiezoSurfacesTable(State& st);

    void load() override;
    void key_up() override;     // the surface before
    void key_down() override;   // the surface after
    void key_tab() override;    // as Down
    void key_enter() override;  // as Down
    void method_chosen(int i, int index) override;
    void change_clicked(int i) override;
    void continue_chain() override;

    void add_piezo();
    void delete_piezo();

    // The depth box's prompt and title for piezometric surface p.
    static std::string depth_prompt(int p);
    static std::string depth_title(int p);

protected:
    int item_count() const override;
    int surface_of(int item) const override;
    void fill_texts(int item, SurfaceRow& row) const override;
    bool ask_for_row(int i, int item) override;
    std::string edit_text_of(int i) const override { return row(i).heading; }
    std::string add_question() const override;
    void add_from_question(int) override { add_at_end(); }
    void on_closing() override;

private:
    void add_at_end();
};

}  // namespace vek
