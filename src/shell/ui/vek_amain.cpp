#include "shell/ui/vek_amain.h"

#include <QMdiArea>

#include "model/state.h"

namespace vek {

vek_AMain::vek_AMain(State& st, QWidget* parent) : MdiMainWindow(parent), st_(st) {
    setObjectName("vek_AMain");
    setWindowTitle("BREVA-W");
    mdi_area()->setObjectName("mdi_area");
    mdi_area()->setBackground(Qt::white);
}

void vek_AMain::set_caption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

std::string vek_AMain::caption() const { return windowTitle().toStdString(); }

}  // namespace vek
