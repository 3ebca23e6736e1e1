// BREVA-W: slope stability analysis by limit equilibrium.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow main;
    main.setObjectName("vek_AMain");
    main.setWindowTitle("BREVA-W");
    main.setCentralWidget(new QMdiArea(&main));
    main.resize(1024, 768);
    main.show();
    return app.exec();
}
