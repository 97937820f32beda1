/*
 * Makes the program's icons from PNG resources named after the icon and the size, read only when a
 * size is first drawn. The engine checks at construction which of the fixed sizes exist. pixmap
 * takes the smallest existing picture that is at least the asked size, scales it and, for modes
 * other than Normal, lets the application style derive the disabled or active look. It caches the
 * results per size and mode. paint asks pixmap for device pixels, so pictures stay sharp on
 * high-density screens.
 */
#include "gui/widgets/program_icon.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <array>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace orbelle::gui {

namespace {

// best_size and actualSize rely on this ascending order, carried over into sizes_.
constexpr std::array<int, 6> drawn_sizes{16, 24, 32, 48, 64, 128};

// Reads a picture only when a size of it is drawn, named as PNG so that no
// image plugin is asked what the file is (Qt's own engine reads every size
// when the icon is made, and loads every image plugin to tell the format).
class PictureEngine : public QIconEngine {
public:
    explicit PictureEngine(QString name) : name_(std::move(name)) {
        for (const int size : drawn_sizes)
            if (QFile::exists(file(size))) sizes_.push_back(size);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // The state is not part of the key, since it never changes the picture.
        const auto key = std::make_tuple(size.width(), size.height(), static_cast<int>(mode));
        if (const auto found = made_.find(key); found != made_.end()) return found->second;
        // For example, a 40×40 request takes the 48 picture and scales it down to 40×40.
        QPixmap picture = original(best_size(size));
        // A missing or unreadable file gives a null pixmap, which is returned without being cached
        // as a result.
        if (picture.isNull()) return {};
        // Scaling keeps the aspect ratio and is skipped when the picture already has the asked
        // size or the asked size is empty.
        if (picture.size() != size && !size.isEmpty())
            picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (mode != QIcon::Normal && QApplication::style() != nullptr) {
            QStyleOption option;
            option.palette = QApplication::palette();
            const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, picture, &option);
            // If the style gives no picture for the mode, the normal one is used.
            if (!generated.isNull()) picture = generated;
        }
        Q_UNUSED(state)
        made_.emplace(key, picture);
        return picture;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // A 24×24 rectangle at ratio 2 asks for a 48×48 pixmap. That pixmap is marked with ratio
        // 2, so it fills exactly the 24×24 logical rectangle.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap picture = pixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state);
        picture.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, picture);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        if (sizes_.empty()) return {};
        const int largest = sizes_.back();
        // The reported size is capped at the largest file, so a 256 request reports 128 when 128
        // is the largest.
        return size.boundedTo(QSize(largest, largest));
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int size : sizes_) sizes << QSize(size, size);
        return sizes;
    }

    QIconEngine* clone() const override { return new PictureEngine(*this); }
    QString key() const override { return QStringLiteral("orbelle-picture"); }
    // An icon with no file for any size counts as null.
    bool isNull() override { return sizes_.empty(); }

private:
    // The icon "save" at size 32 reads ":/icons/save-32.png".
    QString file(int size) const { return QStringLiteral(":/icons/%1-%2.png").arg(name_).arg(size); }

    // The smallest picture at least as large as asked, else the largest.
    int best_size(const QSize& size) const {
        // The longer side decides, so a 20×40 request counts as 40.
        const int wanted = qMax(size.width(), size.height());
        for (const int drawn : sizes_)
            if (drawn >= wanted) return drawn;
        // With no sizes the result is 0, and original then looks for a "-0" file, which was never
        // among the probed sizes.
        return sizes_.empty() ? 0 : sizes_.back();
    }

    QPixmap original(int size) {
        if (const auto found = originals_.find(size); found != originals_.end()) return found->second;
        const QPixmap picture = QPixmap::fromImage(QImage(file(size), "PNG"));
        // A null picture is kept too, so a bad file is read only once.
        originals_.emplace(size, picture);
        return picture;
    }

    QString name_;
    std::vector<int> sizes_;
    std::map<int, QPixmap> originals_;
    std::map<std::tuple<int, int, int>, QPixmap> made_;
};

}  // namespace

QIcon program_icon(const QString& name) { return QIcon(new PictureEngine(name)); }

}  // namespace orbelle::gui
