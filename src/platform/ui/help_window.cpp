/*
 * Builds the help window's widgets, wires its buttons to the text browser, and opens topics by
 * context number. show_topic reloads the page only when the path differs from path_, clearing the
 * history, then asks has_anchor whether the loaded document holds "context-N". go_to then points
 * the browser at the same file with that anchor as the fragment. Back and Forward are enabled by
 * the browser's own history signals, and clicking a link clears any note that a missing topic
 * left.
 */
#include "platform/ui/help_window.h"

#include <QHBoxLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace vek {

namespace {

// Context 7 gives "context-7". Context 0 is the contents, used both by the Contents button and by
// show_topic when a topic is missing.
QString anchor_of(int context) { return QString("context-%1").arg(context); }

}  // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent),
      browser_(new QTextBrowser(this)),
      contents_(new QPushButton("&Contents", this)),
      back_(new QPushButton("&Back", this)),
      forward_(new QPushButton("&Forward", this)),
      note_(new QLabel(this)) {
    setObjectName(kName);
    setWindowTitle(kTitle);
    browser_->setObjectName("help_browser");
    contents_->setObjectName("help_contents");
    back_->setObjectName("help_back");
    forward_->setObjectName("help_forward");
    note_->setObjectName("help_note");
    // Links between topics are followed here; a link out of the page goes to
    // the system's handler for it, when there is one.
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents_);
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addWidget(note_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_, 1);
    resize(760, 620);

    // Both start disabled because the browser only signals backwardAvailable and forwardAvailable
    // when its history changes.
    back_->setEnabled(false);
    forward_->setEnabled(false);
    connect(contents_, &QPushButton::clicked, this, [this] { go_to(anchor_of(0)); });
    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::anchorClicked, note_, &QLabel::clear);
}

// Scans the whole document on each call. An empty document, or one without that anchor, gives
// false.
bool HelpWindow::has_anchor(const QString& name) const {
    const QTextDocument* doc = browser_->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        // An anchor may be set on a block's own format or on any fragment inside it, so both are
        // searched.
        if (b.charFormat().anchorNames().contains(name)) return true;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(name)) return true;
    }
    return false;
}

void HelpWindow::go_to(const QString& anchor) {
    QUrl url = QUrl::fromLocalFile(path_);
    url.setFragment(anchor);
    browser_->setSource(url);
}

void HelpWindow::show_topic(const QString& path, int context) {
    if (path != path_) {
        path_ = path;
        // The history is cleared so that Back cannot lead into a different file.
        browser_->clearHistory();
        browser_->setSource(QUrl::fromLocalFile(path_));
    }
    const QString anchor = anchor_of(context);
    if (has_anchor(anchor)) {
        note_->clear();
        go_to(anchor);
    } else {
        note_->setText(QString("The help page has no topic %1: its contents are shown.").arg(context));
        go_to(anchor_of(0));
    }
}

}  // namespace vek
