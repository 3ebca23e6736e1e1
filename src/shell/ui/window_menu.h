#pragma once
// The Window menu of the main window: the child windows of the client area
// and the program's windows of their own on screen, the active one checked; a
// click brings that window to the front. The list follows the windows as they
// come, go and are captioned anew, so that the menu holds it before it opens.
#include <QObject>

class QMainWindow;
class QMdiArea;
class QMenu;

namespace vek {

class WindowMenu : public QObject {
public:
    // The one item while no window is open (disabled).
    static constexpr const char* kNoWindowOpen = "(no window open)";

    WindowMenu(QMainWindow* main, QMdiArea* area, QMenu* menu);
    ~WindowMenu() override;

    void rebuild();

protected:
    // Follows the child windows of the client area (only those).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMainWindow* main_;
    QMdiArea* area_;
    QMenu* menu_;
    bool pending_ = false;  // a rebuild is on its way
};

}  // namespace vek
