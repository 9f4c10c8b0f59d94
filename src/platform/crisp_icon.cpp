#include "platform/crisp_icon.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace platform {

const std::vector<int>& TrayIconSizes() {
    static const std::vector<int> sizes = {16, 22, 24, 32, 44, 48, 64, 88, 96};
    return sizes;
}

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

QIcon CrispIcon(const QImage& picture) {
    QIcon icon;
    for (int size : TrayIconSizes()) icon.addPixmap(QPixmap::fromImage(CrispImage(picture, size)));
    return icon;
}

}  // namespace platform
