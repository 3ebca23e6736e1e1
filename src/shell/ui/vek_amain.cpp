#include "shell/ui/vek_amain.h"

#include <QMdiArea>

#include "model/state.h"

namespace vek {

vek_AMain::vek_AMain(State& st, QWidget* parent) : QMainWindow(parent), st_(st), area_(new QMdiArea(this)) {
    setObjectName("vek_AMain");
    setWindowTitle("BREVA-W");
    area_->setObjectName("mdi_area");
    area_->setBackground(Qt::white);
    setCentralWidget(area_);
}

void vek_AMain::set_caption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

std::string vek_AMain::caption() const { return windowTitle().toStdString(); }

}  // namespace vek
