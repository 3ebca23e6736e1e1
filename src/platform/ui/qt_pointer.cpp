/*
 * Keeps a busy flag beside Qt's stack of override cursors, so at most one wait cursor is pushed
 * and each restore pops only that one.
 */
#include "platform/ui/qt_pointer.h"

#include <QApplication>
#include <QCursor>

namespace vek {

QtBusyPointer::~QtBusyPointer() {
    if (QCoreApplication::instance()) restore();
}

void QtBusyPointer::show_busy() {
    if (busy_) return;
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    busy_ = true;
}

void QtBusyPointer::restore() {
    if (!busy_) return;
    QApplication::restoreOverrideCursor();
    busy_ = false;
}

}  // namespace vek
