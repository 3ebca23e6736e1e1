#pragma once
// The report windows of a run and the Results commands that open them. One
// instance of each window at a time, made on first use through the window registry; closing a window unloads
// it, and its next use makes it again.
//
// The main window runs the three Results items through:
//   preview_report()   Results > Preview Report
//   print_report()     Results > Print Report
//   save_report()      Results > Save Report in .txt File...
#include <QObject>
#include <QPointer>

class QPrinter;
class QWidget;

namespace vek {

struct State;
class vek_reportmess;
class vek_prntpreview;
class vek_AMain;

class ReportWindows : public QObject {
    Q_OBJECT
public:
    // `owner`: the window the report windows stay over (the main window); may be null.
    ReportWindows(State& st, QWidget* owner = nullptr, QObject* parent = nullptr);
    ~ReportWindows() override;

    // Gives the main window's three Results items their commands.
    void install(vek_AMain& main);

    // report_destination 0 (1) and the chooser shown, not modal.
    void preview_report();
    void print_report();
    // The text file, at once, without the chooser (see shell/report_commands.h).
    bool save_report();

    // The chooser shown without blocking (made when it does not exist).
    vek_reportmess* show_chooser();
    // The preview shown without blocking: made and loaded (page 1 drawn) when it
    // does not exist; an open preview only comes to the front, keeping its page.
    vek_prntpreview* show_preview();

    // The windows while they exist (null once unloaded).
    vek_reportmess* chooser() const;
    vek_prntpreview* preview() const;

    // The printer the report is printed on: the one set here, else the program's
    // printer of its dialogs; null when there is none (printing then fails).
    void set_printer(QPrinter* printer) { printer_ = printer; }
    QPrinter* printer() const;

    // Prints the whole report on printer(), after the printer dialog. False when
    // the dialog was cancelled (`cancelled` set) or the printing failed (reported
    // in a message).
    bool print_whole_report(bool* cancelled = nullptr);

    State& state() { return st_; }

private:
    State& st_;
    QPointer<QWidget> owner_;
    QPrinter* printer_ = nullptr;
};

// The message of a printed report that did not reach the printer.
inline constexpr const char* kReportNotPrintedMessage = "The report could not be printed.";

}  // namespace vek
