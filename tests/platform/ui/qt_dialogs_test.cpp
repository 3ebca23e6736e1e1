// The window-system dialogs and the busy pointer, driven as a user would: each
// test answers the modal dialog the call opens.
#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "platform/ui/help_window.h"
#include "platform/ui/qt_dialogs.h"
#include "platform/ui/qt_pointer.h"
#include "platform/ui/window_registry.h"
#include "support/test_support.h"
#include "support/ui_events.h"

namespace vek {
namespace {

// Runs `act` on the modal dialog of type T once it is shown (after the event
// loop of the dialog has started). Gives up, rejecting whatever is modal, when
// no such dialog comes, so a wrong dialog cannot hang the test.
template <typename T>
void when_shown(std::function<void(T*)> act, int tries = 200) {
    QTimer::singleShot(5, [act, tries] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* d = qobject_cast<T*>(modal)) {
            act(d);
            return;
        }
        if (tries > 0) {
            when_shown<T>(act, tries - 1);
            return;
        }
        ADD_FAILURE() << "the expected dialog was not shown";
        if (auto* any = qobject_cast<QDialog*>(modal)) any->reject();
    });
}

void click(QMessageBox* box, QMessageBox::StandardButton b) { box->button(b)->click(); }

// The OK of a file dialog, as its button would press it.
void accept(QFileDialog* d) { static_cast<QDialog*>(d)->accept(); }

TEST(QtDialogs, MessageBoxButtonSetsIconsAndTitles) {
    struct Case {
        const char* name;
        MessageButtons buttons;
        MessageIcon icon;
        std::string title;
        QMessageBox::StandardButtons expected_buttons;
        QMessageBox::Icon expected_icon;
        QString expected_title;
        QMessageBox::StandardButton press;
        MessageAnswer answer;
    };
    const Case cases[] = {
        {"Ok", MessageButtons::Ok, MessageIcon::None, "", QMessageBox::Ok, QMessageBox::NoIcon, "VEK", QMessageBox::Ok,
         MessageAnswer::Ok},
        {"YesNoCancel", MessageButtons::YesNoCancel, MessageIcon::Question, "BREVA_W",
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question, "BREVA_W", QMessageBox::No,
         MessageAnswer::No},
        {"OkCancel", MessageButtons::OkCancel, MessageIcon::Exclamation, "", QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::Warning, "VEK", QMessageBox::Cancel, MessageAnswer::Cancel},
        {"YesNo", MessageButtons::YesNo, MessageIcon::Critical, "", QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Critical, "VEK", QMessageBox::Yes, MessageAnswer::Yes},
        {"RetryCancel", MessageButtons::RetryCancel, MessageIcon::Information, "",
         QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Information, "VEK", QMessageBox::Retry,
         MessageAnswer::Retry},
        {"AbortRetryIgnore", MessageButtons::AbortRetryIgnore, MessageIcon::None, "",
         QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::NoIcon, "VEK", QMessageBox::Ignore,
         MessageAnswer::Ignore},
    };
    QtDialogs dialogs;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        bool seen = false;
        when_shown<QMessageBox>([&](QMessageBox* box) {
            seen = true;
            EXPECT_EQ(box->standardButtons(), k.expected_buttons);
            EXPECT_EQ(box->icon(), k.expected_icon);
            EXPECT_EQ(box->windowTitle(), k.expected_title);
            EXPECT_EQ(box->text(), "Do you want to save changes to: a.VEK?");
            click(box, k.press);
        });
        EXPECT_EQ(dialogs.message("Do you want to save changes to: a.VEK?", k.buttons, k.icon, k.title), k.answer);
        EXPECT_TRUE(seen);
    }
}

// Enter presses the button the question states as its default, else the first
// of the set; it goes to the widget of the box that has the keyboard focus, as
// a user's key does.
TEST(QtDialogs, EnterAnswersTheDefaultButton) {
    struct Case {
        const char* name;
        MessageButtons buttons;
        std::optional<MessageAnswer> stated;
        QMessageBox::StandardButton expected_default;
        MessageAnswer answer;
    };
    const Case cases[] = {
        {"YesNo, No stated", MessageButtons::YesNo, MessageAnswer::No, QMessageBox::No, MessageAnswer::No},
        {"YesNo", MessageButtons::YesNo, std::nullopt, QMessageBox::Yes, MessageAnswer::Yes},
        {"YesNoCancel, No stated", MessageButtons::YesNoCancel, MessageAnswer::No, QMessageBox::No, MessageAnswer::No},
        {"OkCancel", MessageButtons::OkCancel, std::nullopt, QMessageBox::Ok, MessageAnswer::Ok},
        {"OkCancel, Cancel stated", MessageButtons::OkCancel, MessageAnswer::Cancel, QMessageBox::Cancel,
         MessageAnswer::Cancel},
        {"YesNo, a button it has not stated", MessageButtons::YesNo, MessageAnswer::Ok, QMessageBox::No,
         MessageAnswer::No},
    };
    QtDialogs dialogs;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        bool seen = false;
        when_shown<QMessageBox>([&](QMessageBox* box) {
            seen = true;
            EXPECT_EQ(box->defaultButton(), box->button(k.expected_default));
            QWidget* focus = box->focusWidget();
            test::key_click(focus ? focus : box, Qt::Key_Return);
            if (box->isVisible()) {
                ADD_FAILURE() << "Enter left the box open";
                box->reject();
            }
        });
        EXPECT_EQ(
            dialogs.message("Grid file uses different grid parameters", k.buttons, MessageIcon::None, "", k.stated),
            k.answer);
        EXPECT_TRUE(seen);
    }
}

TEST(QtDialogs, MessageBoxClosedWithoutAButtonCancels) {
    QtDialogs dialogs;
    when_shown<QMessageBox>([](QMessageBox* box) { box->reject(); });
    EXPECT_EQ(dialogs.message("Exit?", MessageButtons::YesNoCancel), MessageAnswer::Cancel);
}

TEST(QtDialogs, InputBoxAnswerAndCancel) {
    QtDialogs dialogs;
    when_shown<QInputDialog>([](QInputDialog* d) {
        EXPECT_EQ(d->labelText(), "Enter the X of the section");
        EXPECT_EQ(d->windowTitle(), "VEK");
        EXPECT_EQ(d->textValue(), "12.5");
        d->setTextValue("37.5");
        d->accept();
    });
    EXPECT_EQ(dialogs.input("Enter the X of the section", "", "12.5"), std::optional<std::string>("37.5"));

    when_shown<QInputDialog>([](QInputDialog* d) {
        d->setTextValue("");
        d->accept();
    });
    EXPECT_EQ(dialogs.input("Name"), std::optional<std::string>(""));  // empty, not cancelled

    when_shown<QInputDialog>([](QInputDialog* d) { d->reject(); });
    EXPECT_EQ(dialogs.input("Name"), std::nullopt);
}

TEST(QtDialogs, OpenFileFilterMustExistAndCancel) {
    test::TempDir dir;
    test::write_file(dir / "dam.VEK", "x");
    QtDialogs dialogs;
    FileDialogRequest r;
    r.title = "Open Data File";
    r.filter = "Data Files (*.VEK)|*.VEK|All Files (*.*)|*.*";
    r.initial_name = (dir / "dam.VEK").string();
    r.must_exist = true;

    when_shown<QFileDialog>([&](QFileDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Open Data File");
        EXPECT_EQ(d->nameFilters(), QStringList({"Data Files (*.VEK *.vek)", "All Files (*)"}));
        EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptOpen);
        accept(d);
    });
    const auto chosen = dialogs.open_file(r);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, (dir / "dam.VEK").string());

    // A name that does not exist is not accepted (the dialog says so); the user
    // then cancels.
    bool still_open = false, warned = false;
    when_shown<QFileDialog>([&](QFileDialog* d) {
        d->selectFile(QString::fromStdString((dir / "missing.VEK").string()));
        when_shown<QMessageBox>([&](QMessageBox* box) {
            warned = true;
            box->accept();
        });
        accept(d);
        still_open = d->isVisible();
        d->reject();
    });
    EXPECT_EQ(dialogs.open_file(r), std::nullopt);
    EXPECT_TRUE(warned);
    EXPECT_TRUE(still_open);
}

TEST(QtDialogs, SaveFileAsksBeforeOverwriting) {
    test::TempDir dir;
    const std::string existing = (dir / "old.VEK").string();
    test::write_file(existing, "keep");
    QtDialogs dialogs;
    FileDialogRequest r;
    r.filter = "Data Files|*.VEK";
    r.initial_name = existing;
    r.ask_before_overwrite = true;

    // The user refuses to replace the file, then cancels the dialog.
    bool asked = false;
    when_shown<QFileDialog>([&](QFileDialog* d) {
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_FALSE(d->testOption(QFileDialog::DontConfirmOverwrite));
        when_shown<QMessageBox>([&](QMessageBox* box) {
            asked = true;
            box->button(QMessageBox::No) ? click(box, QMessageBox::No) : box->reject();
        });
        accept(d);
        EXPECT_TRUE(d->isVisible());
        d->reject();
    });
    EXPECT_EQ(dialogs.save_file(r), std::nullopt);
    EXPECT_TRUE(asked);
    EXPECT_EQ(test::read_file(existing), "keep");

    // Without the question the name is simply returned.
    r.ask_before_overwrite = false;
    when_shown<QFileDialog>([&](QFileDialog* d) {
        EXPECT_TRUE(d->testOption(QFileDialog::DontConfirmOverwrite));
        accept(d);
    });
    EXPECT_EQ(dialogs.save_file(r), std::optional<std::string>(existing));
}

// A name typed without an extension takes that of the chosen filter; one with
// an extension keeps it; under a filter for every file nothing is added.
TEST(QtDialogs, SaveAddsTheFiltersExtensionToANameWithoutOne) {
    test::TempDir dir;
    QtDialogs dialogs;
    FileDialogRequest r;
    r.filter = "BREVA-W Files|*.VEK|All Files|*.*";
    r.initial_name = (dir / "x").string();
    struct Case {
        const char* typed;
        int filter;  // the index of the name filter chosen
        const char* saved;
    };
    const Case cases[] = {{"slope", 0, "slope.VEK"}, {"slope.txt", 0, "slope.txt"}, {"plain", 1, "plain"}};
    for (const Case& c : cases) {
        when_shown<QFileDialog>([&](QFileDialog* d) {
            const QStringList filters = d->nameFilters();
            d->selectNameFilter(filters.at(c.filter));
            emit d->filterSelected(filters.at(c.filter));
            d->selectFile(c.typed);
            accept(d);
        });
        EXPECT_EQ(dialogs.save_file(r), std::optional<std::string>((dir / c.saved).string())) << c.typed;
    }
}

TEST(QtDialogs, HelpWithoutAHelpFileNamesTheTopic) {
    QtDialogs dialogs;
    // The program's own help page is copied beside the test programs: look elsewhere.
    test::TempDir empty;
    dialogs.set_help_file_candidates({QString::fromStdString((empty / "VEK-HELP.html").string())});
    for (const QString& c : dialogs.help_file_candidates()) ASSERT_FALSE(QFileInfo::exists(c)) << c.toStdString();
    bool seen = false;
    when_shown<QMessageBox>([&](QMessageBox* box) {
        seen = true;
        EXPECT_TRUE(box->text().contains("Help topic 1203"));
        // It names the page and where it was looked for.
        EXPECT_TRUE(box->text().contains(dialogs.help_file_candidates().front())) << box->text().toStdString();
        EXPECT_EQ(box->windowTitle(), "VEK Help");
        click(box, QMessageBox::Ok);
    });
    dialogs.help(1203);
    EXPECT_TRUE(seen);
    dialogs.beep();  // harmless without a sound device
}

// Help shows the page in the program's own help window, at the topic of the
// context number; its links lead between topics; Back and Contents work; a
// number without a topic shows the contents and says so.
TEST(HelpWindow, ShowsTheTopicFollowsLinksAndGoesBack) {
    test::TempDir dir;
    const auto page = dir / "VEK-HELP.html";
    std::string html =
        "<html><body><h1 id=\"context-0\">Help</h1><p><a href=\"#context-30\">Piezometric surfaces</a></p>";
    for (int k : {27, 30}) {
        html += "<h2 id=\"context-" + std::to_string(k) + "\">Topic " + std::to_string(k) + "</h2>";
        for (int line = 0; line < 80; ++line) html += "<p>Text of topic " + std::to_string(k) + ".</p>";
    }
    html += "</body></html>";
    test::write_file(page, html);
    WindowRegistry registry;
    install_window_registry(&registry);
    {
        QtDialogs dialogs;
        dialogs.set_help_file_candidates({QString::fromStdString((dir / "missing" / "VEK-HELP.html").string()),
                                          QString::fromStdString(page.string())});
        dialogs.help(27);
        HelpWindow* w = registry.find<HelpWindow>();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowTitle(), "BREVA-W Help");
        EXPECT_EQ(w->browser()->source().fragment(), "context-27");
        EXPECT_TRUE(w->has_anchor("context-30"));
        const int at_27 = w->browser()->verticalScrollBar()->value();
        EXPECT_GT(at_27, 0);  // scrolled to the topic

        // Help again with another number: the same window, at that topic.
        dialogs.help(30);
        EXPECT_EQ(registry.find<HelpWindow>(), w);
        EXPECT_GT(w->browser()->verticalScrollBar()->value(), at_27);
        EXPECT_TRUE(w->back_button()->isEnabled());
        w->back_button()->click();
        EXPECT_EQ(w->browser()->source().fragment(), "context-27");

        // The contents, then the link to topic 30, clicked where it stands.
        w->contents_button()->click();
        EXPECT_EQ(w->browser()->source().fragment(), "context-0");
        test::settle();
        QTextCursor link = w->browser()->document()->find("Piezometric surfaces");
        ASSERT_FALSE(link.isNull());
        QTextCursor middle(link);
        middle.setPosition(link.selectionStart() + 3);
        const QPoint at = w->browser()->cursorRect(middle).center();
        test::mouse_click(w->browser()->viewport(), at);
        test::settle();
        EXPECT_EQ(w->browser()->source().fragment(), "context-30");
        test::keep_screenshot(w->grab(), "help_window");

        // A number the page has no topic for: the contents, with a note.
        dialogs.help(9999);
        EXPECT_EQ(w->browser()->source().fragment(), "context-0");
        EXPECT_TRUE(w->note()->text().contains("9999"));
    }
    registry.unload<HelpWindow>();
    test::settle();
    install_window_registry(nullptr);
}

// Help asked for while a window is shown modally (a paused search, the warning
// list) opens as a window of that window, which the modality leaves in use;
// asked for afterwards, it is the main window's again.
TEST(HelpWindow, AskedFromAModalWindowIsUsableThere) {
    test::TempDir dir;
    const auto page = dir / "VEK-HELP.html";
    test::write_file(page, "<html><body><h1 id=\"context-0\">Help</h1><h2 id=\"context-5\">Five</h2></body></html>");
    WindowRegistry registry;
    install_window_registry(&registry);
    {
        MdiMainWindow main;
        main.show();
        registry.set_main_window(&main);
        QtDialogs dialogs;
        dialogs.set_help_file_candidates({QString::fromStdString(page.string())});
        QDialog modal(&main);
        QWidget* owner = nullptr;
        QWindow* transient = nullptr;
        bool shown = false;
        QTimer::singleShot(0, &modal, [&] {
            dialogs.help(5);
            HelpWindow* w = registry.find<HelpWindow>();
            if (w) {
                owner = w->parentWidget();
                shown = w->isVisible() && w->isWindow();
                transient = w->windowHandle() ? w->windowHandle()->transientParent() : nullptr;
            }
            modal.accept();
        });
        modal.exec();
        EXPECT_EQ(owner, &modal);
        EXPECT_TRUE(shown);
        EXPECT_EQ(transient, modal.windowHandle());

        dialogs.help(0);
        HelpWindow* w = registry.find<HelpWindow>();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget(), &main);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->browser()->source().fragment(), "context-0");
        registry.unload<HelpWindow>();
        test::settle();
    }
    install_window_registry(nullptr);
}

TEST(QtBusyPointer, ShowingTwiceNeedsOneRestore) {
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        QtBusyPointer p;
        EXPECT_FALSE(p.is_busy());
        p.show_busy();
        p.show_busy();
        EXPECT_TRUE(p.is_busy());
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        p.restore();
        EXPECT_FALSE(p.is_busy());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        p.restore();  // restoring the default pointer again does nothing
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        p.show_busy();
    }
    // A pointer that goes away takes its busy pointer with it.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace vek
