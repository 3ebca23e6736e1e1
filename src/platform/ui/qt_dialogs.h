#pragma once
// The program's dialogs on the window system: message and input boxes, the file
// dialogs, the printer dialog, help and the beep. A box shown without a title
// carries the program's title, "VEK".
#include <QPointer>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "platform/dialogs.h"

namespace vek {

class QtDialogs final : public DialogService {
public:
    static constexpr const char* kDefaultTitle = "VEK";
    static constexpr const char* kHelpFileName = "VEK-HELP.html";

    // `parent`: the window the dialogs are centred on (the main window).
    explicit QtDialogs(QWidget* parent = nullptr);
    ~QtDialogs() override;

    MessageAnswer message(const std::string& text, MessageButtons buttons = MessageButtons::Ok,
                          MessageIcon icon = MessageIcon::None, const std::string& title = "",
                          std::optional<MessageAnswer> default_button = std::nullopt) override;
    std::optional<std::string> input(const std::string& prompt, const std::string& title = "",
                                     const std::string& default_text = "") override;
    std::optional<std::string> open_file(const FileDialogRequest& request) override;
    std::optional<std::string> save_file(const FileDialogRequest& request) override;
    // The printer dialog on the program's printer; false when cancelled.
    bool choose_printer() override;
    // Shows the local help page (VEK-HELP.html in the working folder or beside
    // the program) in the program's help window at the anchor "context-N";
    // without one, a box names the topic and the paths the page was looked for at.
    void help(int context) override;
    void beep() override;

    // The printer that choose_printer() sets up and the printed pages go to.
    QPrinter& printer() { return *printer_; }
    // Where help() looks for the help file, in order.
    QStringList help_file_candidates() const;
    // Looks for the help file at these paths instead (tests).
    void set_help_file_candidates(const QStringList& paths) {
        help_candidates_ = paths;
        has_help_candidates_ = true;
    }

private:
    QStringList help_candidates_;
    bool has_help_candidates_ = false;
    std::optional<std::string> file_dialog(const FileDialogRequest& request, bool save);

    QPointer<QWidget> parent_;
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace vek
