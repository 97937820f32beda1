// The yardstick of startup_bench: a bare Qt window with a tab widget, started,
// shown and its first picture saved into FILE the way `orbelle --first-picture FILE`
// saves its own. `bare_window FILE [WIDTH HEIGHT]`: the window's size (the
// program's first window's, so that both pay the same for their pixels), else
// 800 x 600.
#include <cstdlib>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QMainWindow window;
    auto* tabs = new QTabWidget(&window);
    for (int i = 1; i <= 7; ++i) tabs->addTab(new QLabel(QStringLiteral("Page %1").arg(i)), QStringLiteral("Tab %1").arg(i));
    window.setCentralWidget(tabs);
    window.resize(argc >= 4 ? std::atoi(argv[2]) : 800, argc >= 4 ? std::atoi(argv[3]) : 600);
    window.show();
    QCoreApplication::processEvents();
    // The picture as shown, taken from the screen the way `orbelle --first-picture` takes it.
    return window.screen()->grabWindow(window.winId()).save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
