#pragma once
// The interpolation method (window vek_interp) and the tension crack (window
// vek_tencrack), without Qt. Both are three option buttons that store their
// code the moment they are clicked and a fixed list of two numeric cells on the
// cell table editor, stored by Continue. A cell that does not apply to the
// chosen option is greyed (it shows "0", or nothing, and takes no clicks) and
// the edit box is hidden; its text is never committed.
//
//     InterpolationMethod w(st);
//     w.close_window = [] { ...unload the window... };
//     w.load();                  // the option of the stored code, cell 1
//     w.option_clicked(3);       // Axisymmetric
//     w.continue_clicked();
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "editors/cell_table_editor.h"
#include "model/physical_bounds.h"

namespace vek {

struct State;

// What the two windows share: two cells, their working copy, the look of the
// cells and of the edit box, Continue's order.
class TwoCellWindow {
public:
    virtual ~TwoCellWindow() = default;

    CellTableEditor& table() { return table_; }
    // The working copy (1, 2).
    const std::string& text(int cell) const { return texts_[static_cast<std::size_t>(cell - 1)]; }
    // What a cell shows now.
    std::string caption(int cell) const;
    // The cells (and their headings, and the note) are greyed.
    bool cells_greyed() const { return greyed_; }
    bool edit_box_visible() const { return ed_visible_; }
    bool edit_box_enabled() const { return ed_enabled_; }
    // The option now selected (1..3; 1 when the stored code matches none).
    int selected_option() const { return selected_; }

    // Whether the project was replaced (opened, begun) since the load.
    bool project_replaced() const;
    // When it was: the user told, the window closed, nothing stored (true).
    // Continue, an option and every key, click or scroll of the table ask it
    // first.
    bool close_if_replaced();

    // Form Load: the working copy read, the option of the stored code
    // selected, the cells arranged, the edit box on cell 1.
    void load();
    // An option button (1..3): its code stored at once (nothing, and the
    // window closed, when the project was replaced since the load).
    void option_clicked(int option);
    // Continue: true when stored (the window was closed by close_window), or
    // when the project was replaced since the load (nothing stored, a
    // message, the window closed); false when a value was refused (its
    // message shown, the window open).
    bool continue_clicked();
    void cancel_clicked();
    void help_clicked();
    // Another window or a command stored into what the window shows: the
    // option shows the stored code, and each cell the user left as shown takes
    // the project's value now; what the user typed stays.
    void follow();

    // Set by the window: unloads it. Empty in tests.
    std::function<void()> close_window;
    // Set by the window: runs whenever the arrangement or the captions changed.
    std::function<void()> changed;

protected:
    TwoCellWindow(State& st, int help_context, const char* window_caption);

    // The stored code and the option of each code.
    virtual int code() const = 0;
    virtual void set_code(int option) = 0;
    virtual int option_of_code() const = 0;  // 0: none
    // load: the working copy from the stored values.
    virtual void read() = 0;
    // arrange for the current code: greyed_, ed_visible_, blank_ (captions).
    virtual void arrange() = 0;
    // The field names of the two cells (for a value out of range).
    virtual std::string field_name(int cell) const = 0;
    // store: the values converted (value()) and stored; false after a
    // message, with nothing stored.
    virtual bool store() = 0;
    // After the store: what follows (rebuild, draw, chain).
    virtual void after_store_closed() = 0;
    virtual bool ed_enabled_by_code() const = 0;

    void refresh();
    void move();
    // The working-copy text of a cell as a number; false (after a message
    // naming the field) when it lies beyond the 4-byte float range.
    bool value(int cell, float& out);
    // Whether v lies within the bound of a value no slope can have beyond it;
    // false after a message naming the field.
    bool within(int cell, float v, const ValueBound& bound);

    State& st_;
    CellTableEditor table_;
    std::array<std::string, 2> texts_;
    std::array<std::string, 2> base_;  // the project's, as last read
    bool greyed_ = false;
    bool ed_visible_ = true;
    bool ed_enabled_ = true;
    // The captions arrange gives the cells until the next refresh (none: the
    // working copy shows).
    const char* arranged_caption_ = nullptr;
    int selected_ = 1;
    int help_context_;
    const char* caption_;
    std::uint32_t generation_ = 0;
    bool loaded_ = false;
};

inline constexpr const char* kInterpolationCaption = "Interpolation Method";

class InterpolationMethod : public TwoCellWindow {
public:
    explicit InterpolationMethod(State& st);

private:
    int code() const override;
    void set_code(int option) override;
    int option_of_code() const override;
    void read() override;
    void arrange() override;
    std::string field_name(int cell) const override;
    bool store() override;
    void after_store_closed() override;
    bool ed_enabled_by_code() const override { return code() == 3; }
};

inline constexpr const char* kTensionCrackCaption = "Tension Crack";
inline constexpr const char* kCrackYHeading = "Y-coordinate of Tension Crack:";
inline constexpr const char* kCrackDepthHeading = "Tension crack depth:";
inline constexpr const char* kCrackWaterHeading = "% Tension crack filled by water:";
inline constexpr const char* kCrackDepthNote = "(Measured at centre-line of mesh)";

class TensionCrack : public TwoCellWindow {
public:
    explicit TensionCrack(State& st);
    // The heading of cell 1 and the note under it.
    const std::string& first_heading() const { return heading_; }
    const std::string& note() const { return note_; }

private:
    int code() const override;
    void set_code(int option) override;
    int option_of_code() const override;
    void read() override;
    void arrange() override;
    std::string field_name(int cell) const override;
    bool store() override;
    void after_store_closed() override;
    bool ed_enabled_by_code() const override { return true; }

    std::string heading_ = kCrackYHeading;
    std::string note_;
};

}  // namespace vek
