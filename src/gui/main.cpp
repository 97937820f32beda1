#include <QApplication>
#include <QMainWindow>

#include "core/version.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QString::fromStdString(orbelle::orbelle_version()));
    w.show();
    return app.exec();
}
