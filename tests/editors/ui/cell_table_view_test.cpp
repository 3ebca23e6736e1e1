// The cell table as the user meets it: keys and characters typed into the edit
// box, clicks on cells, the scroll bar's arrows and thumb.
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editors/ui/cell_table.h"
#include "platform/scripted_dialogs.h"
#include "support/ui_events.h"

namespace vek {
namespace {

using test::key_click;
using test::mouse_click;
using test::settle;

// A host window with a 3-field table of `count` items shown as 4 columns.
struct Host {
    QWidget window;
    std::vector<std::vector<std::string>> copy;
    CellTableEditor editor;
    CellTable* table;

    explicit Host(int count, ItemAxis axis = ItemAxis::Columns) : editor(config(axis)), table(new CellTable(&window)) {
        for (int i = 1; i <= count; ++i) copy.push_back({"n" + std::to_string(i), " " + std::to_string(i), " 0"});
        window.resize(500, 200);
        table->cell_template()->setGeometry(100, 40, 80, 24);
        table->column_heading_template()->setGeometry(100, 10, 60, 20);
        table->row_heading_template()->setGeometry(5, 40, 90, 20);
        table->build(editor.screen_rows(), editor.screen_columns());
        table->attach(editor);
        window.show();
        editor.init();
        editor.start();
    }

    CellTableConfig config(ItemAxis axis) {
        CellTableConfig c;
        c.axis = axis;
        c.visible_items = 4;
        c.fields = 3;
        c.max_items = 20;
        c.scrolls = true;
        c.past_last = PastLast::Ask;
        c.add_question = "Do you wish to add an item?";
        c.keys = axis == ItemAxis::Columns ? kColumnItemKeys : kRowItemKeys;
        c.item_count = [this] { return static_cast<int>(copy.size()); };
        c.text = [this](int item, int field) { return at(item, field); };
        c.commit = [this](int item, int field, const std::string& text) {
            at(item, field) = text;
            return CommitResult::Stored;
        };
        c.add = [this](int) { copy.push_back({"new", " 0", " 0"}); };
        c.greyed = [](int item, int field) { return item == 2 && field == 3; };
        c.char_rule = [](int, int field) { return field == 1 ? CharRule::Free : CharRule::Numeric; };
        c.item_heading = [](int item) { return "Item " + std::to_string(item); };
        return c;
    }
    std::string& at(int item, int field) {
        return copy[static_cast<std::size_t>(item - 1)][static_cast<std::size_t>(field - 1)];
    }
    QLineEdit* ed() { return table->edit_box(); }
    void type(const QString& text) {
        for (QChar c : text) key_click(ed(), 0, QString(c));
    }
};

TEST(CellTableView, TypingReachesTheCellAndTheMoveCommitsIt) {
    Host h(5);
    EXPECT_EQ(h.ed()->objectName().toStdString(), "ed");
    EXPECT_EQ(h.ed()->geometry(), h.table->cell(1)->geometry());
    EXPECT_EQ(h.ed()->selectedText().toStdString(), "n1");  // the whole text selected
    h.type("Clay%");                                        // the name row is free text
    EXPECT_EQ(h.table->cell(1)->text().toStdString(), "Clay%");
    key_click(h.ed(), Qt::Key_Down);
    EXPECT_EQ(h.at(1, 1), "Clay%");
    EXPECT_EQ(h.ed()->geometry(), h.table->cell(5)->geometry());
    EXPECT_EQ(h.table->cell_back_colour(5), kCellSelectColour);
    EXPECT_EQ(h.table->cell_back_colour(1), kCellUnselectColour);
    // A number row: letters, a second point and a late minus are refused.
    h.type("1.2.x-5");
    EXPECT_EQ(h.ed()->text().toStdString(), "1.25");
    key_click(h.ed(), Qt::Key_Tab);  // commits, stays
    EXPECT_EQ(h.at(1, 2), "1.25");
    EXPECT_EQ(h.ed()->geometry(), h.table->cell(5)->geometry());
    EXPECT_TRUE(h.ed()->hasFocus() || !h.window.isActiveWindow());
}

TEST(CellTableView, GreyedCellKeepsItsCaption) {
    Host h(5);
    mouse_click(h.table->cell(10), QPoint(5, 5));  // row 3, column 2: item 2, field 3
    EXPECT_EQ(h.editor.edited_item(), 2);
    EXPECT_EQ(h.table->cell_text_colour(10), kCellGreyedTextColour);
    h.type("7");
    EXPECT_EQ(h.ed()->text().toStdString(), "7");
    EXPECT_EQ(h.table->cell(10)->text().toStdString(), " 0");
    key_click(h.ed(), Qt::Key_Up);
    EXPECT_EQ(h.at(2, 3), " 0");
}

TEST(CellTableView, HeadingsAndTheHorizontalScrollBar) {
    Host h(6);
    QScrollBar* bar = h.table->scroll_bar();
    EXPECT_EQ(bar->objectName().toStdString(), "HScroll1");
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 17);
    // Under the grid, over its width.
    EXPECT_EQ(bar->geometry().top(), 40 + 3 * 24);
    EXPECT_EQ(bar->geometry().width(), 4 * 80);
    EXPECT_EQ(h.table->column_heading(1)->text().toStdString(), "Item 1");
    // The right arrow scrolls one item; the headings follow.
    mouse_click(bar, test::scroll_bar_part(bar, QStyle::SC_ScrollBarAddLine).center());
    settle();
    EXPECT_EQ(h.editor.first_item(), 2);
    EXPECT_EQ(h.table->column_heading(1)->text().toStdString(), "Item 2");
    EXPECT_EQ(h.table->column_heading(4)->text().toStdString(), "Item 5");
    // Right at the last column scrolls on; the empty place after item 6 asks.
    ScriptedDialogs dialogs;
    dialogs.expect_message("Do you wish to add an item?", MessageButtons::YesNo, MessageAnswer::No);
    h.editor.set_dialogs(&dialogs);
    mouse_click(h.table->cell(4), QPoint(5, 5));
    key_click(h.ed(), Qt::Key_Right);
    key_click(h.ed(), Qt::Key_Right);
    EXPECT_EQ(h.editor.current_item(), 7);
    EXPECT_EQ(h.table->column_heading(4)->text().toStdString(), "");
    EXPECT_EQ(bar->value(), 4);
    key_click(h.ed(), Qt::Key_Right);  // no further
    EXPECT_EQ(h.editor.current_item(), 7);
    EXPECT_EQ(dialogs.verify(), "");
}

TEST(CellTableView, ItemsAsRowsUseTheVerticalBar) {
    Host h(6, ItemAxis::Rows);
    EXPECT_EQ(h.table->scroll_bar()->objectName().toStdString(), "VScroll1");
    EXPECT_EQ(h.table->row_heading(2)->text().toStdString(), "Item 2");
    key_click(h.ed(), Qt::Key_Tab);
    key_click(h.ed(), Qt::Key_Tab);
    key_click(h.ed(), Qt::Key_Tab);  // wraps to field 1 of item 2
    EXPECT_EQ(h.editor.current_item(), 2);
    EXPECT_EQ(h.editor.cursor_field(), 1);
    EXPECT_EQ(h.ed()->geometry(), h.table->cell(4)->geometry());
}

TEST(CellTableView, VariantsOfTheOtherWindows) {
    // Rows drawn bottom-up, the edit box over the row heading, own array names.
    QWidget window;
    window.resize(300, 300);
    CellTableConfig c;
    c.axis = ItemAxis::Rows;
    c.visible_items = 3;
    c.max_items = 3;
    c.keys = KeyMap{KeyAction::NextItem, KeyAction::PreviousItem};  // Up goes to the item above
    std::vector<std::string> texts = {"a", "b", "c"};
    c.item_count = [] { return 3; };
    c.text = [&](int item, int) { return texts[static_cast<std::size_t>(item - 1)]; };
    CellTableEditor editor(c);
    auto* t = new CellTable(&window, CellTableNames{"gridlab", "rowlab", "collab"});
    t->set_bottom_up(true);
    t->set_edit_box_over_row_heading(true);
    t->cell_template()->setGeometry(60, 20, 80, 20);
    t->row_heading_template()->setGeometry(10, 20, 40, 20);
    t->build(3, 1);
    t->attach(editor);
    window.show();
    editor.init();
    editor.start();
    EXPECT_EQ(t->cell(1)->objectName().toStdString(), "gridlab(1)");
    EXPECT_EQ(t->row_heading(2)->objectName().toStdString(), "rowlab(2)");
    EXPECT_EQ(t->cell(1)->geometry().top(), 60);  // item 1 at the bottom
    EXPECT_EQ(t->cell(3)->geometry().top(), 20);
    EXPECT_EQ(t->row_top(1), 60);
    EXPECT_EQ(t->edit_box()->geometry(), t->row_heading(1)->geometry());
    key_click(t->edit_box(), Qt::Key_Up);
    EXPECT_EQ(editor.current_item(), 2);
    EXPECT_EQ(t->edit_box()->geometry(), t->row_heading(2)->geometry());
}

TEST(CellTableView, FixedListOfLaidOutCells) {
    QWidget window;
    window.resize(300, 300);
    std::vector<QLabel*> cells;
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(&window);
        l->setGeometry(20 + 30 * i, 10 + 50 * i, 60, 20);  // anywhere the layout puts them
        cells.push_back(l);
    }
    CellTableConfig c;
    c.visible_items = 3;
    c.max_items = 3;
    c.keys = kFixedListKeys;
    std::vector<std::string> texts = {" 1", " 2", " 3"};
    c.item_count = [] { return 3; };
    c.text = [&](int item, int) { return texts[static_cast<std::size_t>(item - 1)]; };
    c.commit = [&](int item, int, const std::string& text) {
        texts[static_cast<std::size_t>(item - 1)] = text;
        return CommitResult::Stored;
    };
    CellTableEditor editor(c);
    auto* t = new CellTable(&window);
    t->use_cells(cells);
    t->attach(editor);
    window.show();
    editor.init();
    editor.start();
    EXPECT_EQ(t->cell(2), cells[1]);
    EXPECT_EQ(t->edit_box()->geometry(), cells[0]->geometry());
    for (QChar ch : QString("45")) key_click(t->edit_box(), 0, QString(ch));
    key_click(t->edit_box(), Qt::Key_Return);  // the next cell
    EXPECT_EQ(texts[0], "45");
    EXPECT_EQ(t->edit_box()->geometry(), cells[1]->geometry());
    key_click(t->edit_box(), Qt::Key_Down);
    key_click(t->edit_box(), Qt::Key_Down);  // stays on the last
    EXPECT_EQ(editor.current_item(), 3);
    EXPECT_FALSE(t->scroll_bar()->isVisible());
}

// Whichever of a table and its editor goes first, the other lets go of it: an
// editor destroyed first leaves the table without one (its scroll bar and edit
// box then reach nothing), and a table destroyed first leaves the editor
// without a display (it goes on without showing anything).
TEST(CellTableView, TheTableAndItsEditorLetGoOfEachOtherWhicheverGoesFirst) {
    {
        QWidget window;
        CellTableConfig c;
        c.axis = ItemAxis::Rows;
        c.visible_items = 2;
        c.fields = 1;
        c.scrolls = true;
        c.keys = kRowItemKeys;
        c.item_count = [] { return 5; };
        c.text = [](int item, int) { return std::to_string(item); };
        auto editor = std::make_unique<CellTableEditor>(c);
        auto* t = new CellTable(&window);
        t->cell_template()->setGeometry(100, 40, 80, 24);
        t->build(editor->screen_rows(), editor->screen_columns());
        t->attach(*editor);
        editor->init();
        editor->start();
        ASSERT_EQ(t->editor(), editor.get());
        editor.reset();
        EXPECT_EQ(t->editor(), nullptr);
        t->scroll_bar()->setValue(2);  // reaches no editor
        t->edit_box()->setText("5");
    }
    {
        Host h(6);
        delete h.table;
        h.table = nullptr;
        const int before = h.editor.current_cell();
        h.editor.key_down(TableKey::Down);
        EXPECT_NE(h.editor.current_cell(), before);  // moved, nothing shown
    }
}

// The read-only list owns its editor: destroying the list lets go of it before
// it goes (the sanitizer build sees any write into it after that).
TEST(CellTableView, AReadOnlyListDestroysItsOwnEditorCleanly) {
    QWidget window;
    auto* t = new ReadOnlyTable(&window);
    t->cell_template()->setGeometry(100, 40, 80, 24);
    t->set_items(5, [](int item, int column) { return QString::number(item * 10 + column); });
    t->build_table(3, 2);
    ASSERT_EQ(t->editor(), &t->list());
    EXPECT_EQ(t->cell(1)->text().toStdString(), "11");
    delete t;
}

}  // namespace
}  // namespace vek
