// Build step: draws the program's SVG icons into PNG files, NAME-SIZE.png for
// each size asked, so that the program reads pictures at start-up instead of
// loading an SVG renderer and drawing them.
// Usage: render_icons OUTPUT_FOLDER SIZE[,SIZE...] FILE.svg...
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: render_icons OUTPUT_FOLDER SIZE[,SIZE...] FILE.svg...\n");
        return 2;
    }
    QGuiApplication app(argc, argv);  // fonts, for icons that hold text
    const QDir output(QString::fromLocal8Bit(argv[1]));
    QList<int> sizes;
    for (const QString& size : QString::fromLocal8Bit(argv[2]).split(QLatin1Char(',')))
        if (size.toInt() > 0) sizes << size.toInt();
    if (sizes.isEmpty() || !QDir().mkpath(output.path())) return 2;
    for (int i = 3; i < argc; ++i) {
        const QString source = QString::fromLocal8Bit(argv[i]);
        QSvgRenderer renderer(source);
        if (!renderer.isValid()) {
            std::fprintf(stderr, "render_icons: cannot read %s\n", argv[i]);
            return 1;
        }
        const QString name = QFileInfo(source).completeBaseName();
        for (const int size : sizes) {
            // As Qt's SVG icon engine draws an icon of that size: transparent, the
            // picture fitted into the square with its proportions kept.
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QSizeF drawn = renderer.defaultSize();
            drawn.scale(QSizeF(image.size()), Qt::KeepAspectRatio);
            QPainter painter(&image);
            renderer.render(&painter, QRectF(QPointF((image.width() - drawn.width()) / 2,
                                                     (image.height() - drawn.height()) / 2), drawn));
            painter.end();
            const QString file = output.filePath(QStringLiteral("%1-%2.png").arg(name).arg(size));
            if (!image.save(file)) {
                std::fprintf(stderr, "render_icons: cannot write %s\n", qPrintable(file));
                return 1;
            }
        }
    }
    return 0;
}
