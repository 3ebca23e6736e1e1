#pragma once
// The program's help window: the help page shown in a text browser of the
// program itself, so that help works without a web browser. It opens at the
// topic of a context number (the anchor "context-N" of the page), follows the
// links between topics, and goes back, forward and to the contents. One
// instance, made and found through the window registry.
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTextBrowser>
#include <QWidget>

#include "model/project_holds.h"
#include "model/window_names.h"

namespace vek {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kName = window_names::kHelp;
    static constexpr WindowHolds kHolds = holds_nothing(kOnlyShows);
    static constexpr WindowShows kShows = shows_afresh(kDrawnAfresh);
    static constexpr const char* kTitle = "BREVA-W Help";

    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows the page at `path` at the topic of context number `context`; a
    // number the page has no topic for shows its contents (context 0) and says
    // so. The page is read again only when it is another file.
    void show_topic(const QString& path, int context);

    QTextBrowser* browser() const { return browser_; }
    QLabel* note() const { return note_; }
    QPushButton* contents_button() const { return contents_; }
    QPushButton* back_button() const { return back_; }

    // True when the page shown holds the anchor `name`.
    bool has_anchor(const QString& name) const;

private:
    void go_to(const QString& anchor);

    QTextBrowser* browser_;
    QPushButton* contents_;
    QPushButton* back_;
    QPushButton* forward_;
    QLabel* note_;
    QString path_;
};

}  // namespace vek
