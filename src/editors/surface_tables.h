#pragma once
// The layer surfaces window (vek_inputm) and the piezometric surfaces window
// (vek_piezom) without their widgets: the rows they show, the input method of
// each surface, adding, inserting and deleting surfaces, and where Continue,
// Cancel and closing lead. The cursor, the edit box, the keys, the scroll bar
// and the add question are the cell table editor's (editor()); the window
// shows the editor through its cell table and each row's own controls (method
// list, file and depth cells, Change button) from row().
//
// Neither window keeps a working copy: names, input methods, file names and
// depths reach the project the moment they are entered, and closing a window
// rebuilds the surfaces. The one thing it keeps is the name in the edit box:
// committed only when the user typed it, and shown as the project has it now
// when another window renamed the layer meanwhile (follow()). Every handler that changes the project asks may_change
// (model/project_holds.h) for what it changes first: while a run holds the
// project they are refused, Cancel and the close box too (the window stays
// open); a rename waits for the material editor's copy of the names.
//
// The questions a refresh raises (grid-file dialog, depth box, messages) are
// held back while the window is not yet on screen and asked when the window
// tells the table it is shown.
#include <cstdint>
#include <string>
#include <vector>

#include "editors/cell_table_editor.h"
#include "editors/input_method.h"
#include "model/project_holds.h"
#include "model/window_names.h"

namespace vek {

struct State;

class SurfaceTable {
public:
    SurfaceTable(State& st, int visible_rows, const char* window_name, int help_context);
    virtual ~SurfaceTable() = default;
    SurfaceTable(const SurfaceTable&) = delete;
    SurfaceTable& operator=(const SurfaceTable&) = delete;

    // Form Load: the table refreshed and the edit box on row 1; the window is
    // not on screen yet.
    virtual void load() = 0;
    // The window is on screen: the questions held back are asked now.
    void shown();
    // Another window or a command stored into what the window shows: the rows
    // are shown from the project as it is now, asking nothing; a name the user
    // is typing stays in the edit box.
    void follow();

    CellTableEditor& editor() { return editor_; }
    const CellTableEditor& editor() const { return editor_; }

    // ---- what the window shows ----
    int visible_rows() const { return rows_; }
    const SurfaceRow& row(int i) const { return view_[static_cast<std::size_t>(i)]; }  // 1..visible rows
    int cursor_row() const { return editor_.cursor_row(); }
    int current_item() const { return editor_.current_item(); }
    int first_shown() const { return editor_.first_item(); }
    const std::string& edit_text() const { return editor_.edit_text(); }
    bool scroll_visible() const { return editor_.scroll_bar_visible(); }
    // The farthest first shown item: the item count, at most max_materials.
    int scroll_limit() const;
    bool closed() const { return closed_; }
    // File > New or Open has replaced the project the window was loaded on.
    bool project_replaced() const;
    // When it has: the user told, the window closed, nothing stored (true).
    // Every key, click or scroll of the table asks it first; the window's
    // commands are closed so by the registry's gate.
    bool close_if_replaced();
    // Bumped whenever the rows' own controls must be shown again.
    int version() const { return version_; }

    // ---- events the window forwards (its cell table forwards the rest) ----
    void edit_changed(const std::string& text) { editor_.edit_changed(text); }
    void key_up() { editor_.key_down(TableKey::Up); }
    void key_down() { editor_.key_down(TableKey::Down); }
    void key_tab() { editor_.key_down(TableKey::Tab); }
    void key_enter() { editor_.key_down(TableKey::Enter); }
    void click_row(int i) { editor_.click_cell(i); }
    void scrolled(int value) { editor_.scroll_changed(value); }
    virtual void method_chosen(int i, int index) = 0;
    virtual void change_clicked(int i) = 0;
    virtual void continue_chain() = 0;
    void cancel();
    // The window's close box: as Cancel (the chain of a new project ends);
    // false when refused (the window stays open).
    bool close_box();
    void help();
    virtual int help_context() const { return help_context_; }

protected:
    virtual int item_count() const = 0;
    virtual int surface_of(int item) const = 0;
    virtual std::string heading_of(int item) const = 0;
    // The questions the refresh asks for row i (item `item`); false stops the
    // refresh's questions for the rows after it.
    virtual bool ask_for_row(int i, int item) = 0;
    // Yes to the add question: adds the item at `item`.
    virtual void add_at(int item) = 0;
    // What closing the window does to the project (the close itself follows),
    // and what that changes.
    virtual void on_closing() = 0;
    virtual Changes closing_changes() const { return kEditProject | kRebuildSurfaces; }
    virtual bool may_ask_to_add() const { return true; }
    // What the window holds while it is open (named by the replaced-project message).
    virtual Holder holder() const = 0;
    // Whether Cancel and the close box end the chain (pending_action 0).
    virtual bool cancel_ends_chain() const { return true; }

    CellTableConfig base_config(const char* question);
    // Fills the rows from the project, asking what they lack once shown.
    void fill_rows();
    // The add question on the empty row after the last item: Yes adds, No
    // brings the cursor back onto the last item.
    void ask_to_add();
    // After the item count changed: the view and cursor on `item`.
    void settle_on(int item);
    void close_window();
    // The end of a new project's chain when no window follows: surfaces rebuilt,
    // this window closed, the whole model drawn, pending_action 0.
    void end_chain();
    bool any_layer_from_sections() const;
    void update_scroll_range();
    void changed() { ++version_; }
    SurfaceRow& row_at(int i) { return view_[static_cast<std::size_t>(i)]; }

    State& st_;
    const int rows_;
    const char* const window_name_;
    const int help_context_;
    CellTableEditor editor_;
    std::vector<SurfaceRow> view_;  // 0 unused
    bool shown_ = false;
    bool closed_ = false;
    bool asking_ = false;
    int version_ = 0;
    std::uint32_t loaded_on_;  // the project's generation when the window was made
};

// vek_inputm: layers as 10 rows drawn from the bottom up.
class LayerSurfacesTable : public SurfaceTable {
public:
    static constexpr const char* kName = window_names::kLayerSurfaces;
    static constexpr int kRows = 10;
    explicit LayerSurfacesTable(State& st);

    void load() override;
    void method_chosen(int i, int index) override;
    void change_clicked(int i) override;
    void continue_chain() override;

    void add_layer();
    void insert_layer();
    void delete_layer();

protected:
    int item_count() const override;
    int surface_of(int item) const override { return item; }
    std::string heading_of(int item) const override;
    bool ask_for_row(int i, int item) override;
    void add_at(int item) override { insert_at(item); }
    Holder holder() const override { return Holder::LayerSurfaces; }
    void on_closing() override;

private:
    void insert_at(int n);
};

// vek_piezom: piezometric surfaces as 5 rows from the top down.
class PiezoSurfacesTable : public SurfaceTable {
public:
    static constexpr const char* kName = window_names::kPiezoSurfaces;
    static constexpr int kRows = 5;
    explicit PiezoSurfacesTable(State& st);

    void load() override;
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
    std::string heading_of(int item) const override;
    bool ask_for_row(int i, int item) override;
    void add_at(int) override { add_at_end(); }
    Holder holder() const override { return Holder::PiezoSurfaces; }
    void on_closing() override;
    bool may_ask_to_add() const override;

private:
    void add_at_end();
    // Marks the surface the load added as unused (or used) here and in the
    // project, which a save consults.
    void set_added_on_load(bool added);

    // The surface the load added to a project without any (the window opens
    // with one row), until the user gives it data or continues: Cancel and the
    // close box take it out of the project again.
    bool added_on_load_ = false;
    std::uint32_t generation_ = 0;  // the project's, at the load
};

}  // namespace vek
