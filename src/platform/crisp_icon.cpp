/*
 * Builds a QIcon that computes its pixmaps from one picture instead of storing files. CrispIcon
 * wraps a CrispIconEngine; Qt's requests for a pixmap or for painting reduce to a pixel side
 * length and go through Made, which looks in the cache and calls CrispImage on a miss.
 */
#include "platform/crisp_icon.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace platform {

const std::vector<int>& TrayIconSizes() {
    static const std::vector<int> sizes = {16, 22, 24, 32, 44, 48, 64, 88, 96};
    return sizes;
}

// The longer side decides the factor, so a 16 x 10 picture at 44 is doubled to 32 x 20 and drawn
// at (6, 12). A picture larger than size keeps factor 1 and gets negative offsets: 48 x 48 at 32
// starts at -8, so its edges are cut off evenly.
QImage CrispImage(const QImage& picture, int size) {
    const int side = std::max(picture.width(), picture.height());
    const int factor = std::max(1, size / std::max(1, side));
    QImage scaled = picture.convertToFormat(QImage::Format_ARGB32)
                        .scaled(picture.width() * factor, picture.height() * factor,
                                Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage square(size, size, QImage::Format_ARGB32);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
    return square;
}

namespace {

// Hands out the picture at any size asked for, each made once and kept: the tray sizes
// at construction, any other slot (a 20 px high panel, say) on its first request.
class CrispIconEngine : public QIconEngine {
public:
    explicit CrispIconEngine(const QImage& picture) : picture_(picture) {
        for (int size : TrayIconSizes()) Made(size);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        return Made(std::min(size.width(), size.height()));
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal scale) override {
        QPixmap pixmap = Made(int(std::min(size.width(), size.height()) * scale));
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }
    // Works in device pixels, then centres in logical units: a 23 unit square at scale 1.5 gives
    // 34 pixels, shown about 22.67 units wide.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pixmap = Made(int(std::min(rect.width(), rect.height()) * scale));
        pixmap.setDevicePixelRatio(scale);
        const QSizeF shown = QSizeF(pixmap.size()) / scale;
        painter->drawPixmap(QPointF(rect.x() + (rect.width() - shown.width()) / 2,
                                    rect.y() + (rect.height() - shown.height()) / 2),
                            pixmap);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int size : TrayIconSizes()) sizes << QSize(size, size);
        return sizes;
    }
    // The copy shares picture and cached pixmaps through Qt's implicit sharing until one side
    // changes.
    QIconEngine* clone() const override { return new CrispIconEngine(*this); }
    QString key() const override { return QStringLiteral("CrispIconEngine"); }

private:
    // The side is raised to at least 1, since a zero-sized image could not be painted on. The
    // cache has no limit.
    QPixmap Made(int size) {
        size = std::max(size, 1);
        auto found = made_.find(size);
        if (found == made_.end())
            found = made_.insert(size, QPixmap::fromImage(CrispImage(picture_, size)));
        QPixmap pixmap = *found;
        pixmap.setDevicePixelRatio(1.0);
        return pixmap;
    }

    QImage picture_;
    QHash<int, QPixmap> made_;
};

}  // namespace

// The QIcon takes ownership of the engine and deletes it.
QIcon CrispIcon(const QImage& picture) { return QIcon(new CrispIconEngine(picture)); }

}  // namespace platform
