// The yardstick of startup_bench: a bare Qt window with a tab widget, started
// and drawn into FILE the way `orbelle --screenshot FILE` draws its first window.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTabWidget>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QMainWindow window;
    auto* tabs = new QTabWidget(&window);
    for (int i = 1; i <= 7; ++i) tabs->addTab(new QLabel(QStringLiteral("Page %1").arg(i)), QStringLiteral("Tab %1").arg(i));
    window.setCentralWidget(tabs);
    window.resize(800, 600);
    window.show();
    QCoreApplication::processEvents();
    return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
