/*
 * Implements the dialog service with Qt widgets. Each call builds a modal dialog on the stack over
 * the parent window, runs it with exec, and maps the result back to the program's own answers, or
 * to nullopt when cancelled. The helpers in the anonymous namespace turn MessageIcon,
 * MessageAnswer and MessageButtons into Qt values. The printer is owned here and kept between
 * calls, so the settings chosen in its dialog stay for the printing that follows. Help opens the
 * first candidate path that exists in the shared help window; if none exists, a message box lists
 * the paths.
 */
#include "platform/ui/qt_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>

#include "platform/file_filter.h"
#include "platform/ui/help_window.h"
#include "platform/ui/window_registry.h"

namespace vek {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// An empty title gives the program's default title; any other is converted from UTF-8.
QString title_or_default(const std::string& title) {
    return title.empty() ? QString::fromLatin1(QtDialogs::kDefaultTitle) : q(title);
}

QMessageBox::Icon qt_icon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::None: return QMessageBox::NoIcon;
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
    }
    // Reached only for a value outside the enumeration; the same goes for the fallbacks of the two
    // functions below.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton qt_button(MessageAnswer answer) {
    switch (answer) {
    case MessageAnswer::Ok: return QMessageBox::Ok;
    case MessageAnswer::Cancel: return QMessageBox::Cancel;
    case MessageAnswer::Yes: return QMessageBox::Yes;
    case MessageAnswer::No: return QMessageBox::No;
    case MessageAnswer::Retry: return QMessageBox::Retry;
    case MessageAnswer::Abort: return QMessageBox::Abort;
    case MessageAnswer::Ignore: return QMessageBox::Ignore;
    }
    return QMessageBox::NoButton;
}

// The buttons of a set, in their order.
QList<QMessageBox::StandardButton> qt_buttons(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok: return {QMessageBox::Ok};
    case MessageButtons::OkCancel: return {QMessageBox::Ok, QMessageBox::Cancel};
    case MessageButtons::YesNo: return {QMessageBox::Yes, QMessageBox::No};
    case MessageButtons::YesNoCancel: return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case MessageButtons::RetryCancel: return {QMessageBox::Retry, QMessageBox::Cancel};
    case MessageButtons::AbortRetryIgnore: return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    }
    return {QMessageBox::Ok};
}

}  // namespace

// HighResolution makes the printer work at the printing device's resolution rather than the
// screen's.
QtDialogs::QtDialogs(QWidget* parent)
    : parent_(parent), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

QtDialogs::~QtDialogs() = default;

MessageAnswer QtDialogs::message(const std::string& text, MessageButtons buttons, MessageIcon icon,
                                 const std::string& title, std::optional<MessageAnswer> default_button) {
    QMessageBox box(qt_icon(icon), title_or_default(title), q(text), QMessageBox::NoButton, parent_);
    for (QMessageBox::StandardButton b : qt_buttons(buttons)) box.addButton(b);
    // default_answer picks which answer of this button set is the default, and qt_button turns it
    // into the Qt button that Enter presses.
    box.setDefaultButton(qt_button(default_answer(buttons, default_button)));
    box.exec();
    // A box closed without a button leaves clickedButton null, which maps to NoButton and falls to
    // the default branch.
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok: return MessageAnswer::Ok;
    case QMessageBox::Cancel: return MessageAnswer::Cancel;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    case QMessageBox::Retry: return MessageAnswer::Retry;
    case QMessageBox::Abort: return MessageAnswer::Abort;
    case QMessageBox::Ignore: return MessageAnswer::Ignore;
    default: break;
    }
    return cancelling_answer(buttons);  // closed without a button
}

std::optional<std::string> QtDialogs::input(const std::string& prompt, const std::string& title,
                                            const std::string& default_text) {
    QInputDialog dlg(parent_);
    dlg.setInputMode(QInputDialog::TextInput);
    dlg.setWindowTitle(title_or_default(title));
    dlg.setLabelText(q(prompt));
    dlg.setTextValue(q(default_text));
    // Cancel, Escape or closing the dialog gives nullopt, so an accepted empty text stays distinct
    // from cancelling.
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.textValue().toStdString();
}

std::optional<std::string> QtDialogs::file_dialog(const FileDialogRequest& request, bool save) {
    QFileDialog dlg(parent_, request.title.empty() ? QString(save ? "Save As" : "Open") : q(request.title));
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save) dlg.setFileMode(QFileDialog::AnyFile);
    else dlg.setFileMode(request.must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Overwriting is confirmed only when saving and the request asks for it; an open dialog never
    // asks.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !(save && request.ask_before_overwrite));
    QStringList filters;
    for (const std::string& f : dialog_name_filters(request.filter)) filters << q(f);
    if (!filters.isEmpty()) dlg.setNameFilters(filters);
    if (save) {
        // A name typed without an extension takes that of the chosen filter
        // (before the question about replacing a file is asked).
        auto take_suffix = [&dlg](const QString& filter) {
            dlg.setDefaultSuffix(q(filter_default_suffix(filter.toStdString())));
        };
        // The first filter is the one selected at the start, so its suffix applies until the user
        // picks another.
        if (!filters.isEmpty()) take_suffix(filters.front());
        QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, take_suffix);
    }
    // A folder as initial name opens the dialog in it; otherwise the name's folder is used and its
    // file name is preselected.
    if (!request.initial_name.empty()) {
        const QFileInfo initial(q(request.initial_name));
        if (initial.isDir()) {
            dlg.setDirectory(initial.absoluteFilePath());
        } else {
            // A bare name such as "pic.bmp" has path "." and no slash, so the dialog keeps its own
            // starting folder; "./pic.bmp" contains a slash and moves the dialog to the current
            // folder.
            if (initial.path() != "." || q(request.initial_name).contains('/'))
                dlg.setDirectory(initial.absolutePath());
            dlg.selectFile(initial.fileName());
        }
    }
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dlg.selectedFiles();
    // An accepted dialog that returns no file, or an empty one, is treated like a cancel.
    if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
    return chosen.front().toStdString();
}

std::optional<std::string> QtDialogs::open_file(const FileDialogRequest& request) {
    return file_dialog(request, false);
}

std::optional<std::string> QtDialogs::save_file(const FileDialogRequest& request) { return file_dialog(request, true); }

bool QtDialogs::choose_printer() {
    // The dialog edits the program's own printer, so the choices stay on it for later printing;
    // printing only a selection is not offered.
    QPrintDialog dlg(printer_.get(), parent_);
    dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
    return dlg.exec() == QDialog::Accepted;
}

QStringList QtDialogs::help_file_candidates() const {
    // Paths set by set_help_file_candidates replace the defaults, which are the working folder
    // first and then the program's folder.
    if (has_help_candidates_) return help_candidates_;
    const QString name = QString::fromLatin1(kHelpFileName);
    return {QDir::current().absoluteFilePath(name),
            QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(name)};
}

void QtDialogs::help(int context) {
    const QStringList candidates = help_file_candidates();
    for (const QString& path : candidates) {
        // A folder with the help file's name is skipped; only a regular file is shown.
        if (!QFileInfo(path).isFile()) continue;
        // The program's own help window: no web browser is needed.
        HelpWindow& window = windows().the<HelpWindow>();
        // Asked for from a window shown modally (a paused search, a message list),
        // the help window is a window of that window's own, which the modality
        // leaves in use; otherwise it belongs to the main window, as the others.
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* owner = modal && modal != &window ? modal : static_cast<QWidget*>(windows().main_window());
        // The window is reparented only when its owner changes, and its geometry from before is
        // put back afterwards when it was valid.
        if (window.parentWidget() != owner) {
            const QRect at = window.geometry();
            window.setParent(owner, window.windowFlags() | Qt::Window);
            if (at.isValid()) window.setGeometry(at);
        }
        // Setting the topic before showing, raising and activating brings the window up on that
        // topic even when it was hidden or behind another window.
        window.show_topic(QFileInfo(path).absoluteFilePath(), context);
        window.show();
        window.raise();
        window.activateWindow();
        return;
    }
    // Reached only when no candidate exists; each path looked at is added on its own line, so two
    // candidates give two lines after the sentence.
    std::string looked;
    for (const QString& path : candidates) {
        looked += '\n';
        looked += path.toStdString();
    }
    message("Help topic " + std::to_string(context) + " cannot be shown: the help page " + kHelpFileName +
                " was not found. It was looked for at:" + looked,
            MessageButtons::Ok, MessageIcon::Information, "VEK Help");
}

void QtDialogs::beep() { QApplication::beep(); }

}  // namespace vek
