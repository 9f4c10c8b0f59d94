#include "platform/bitmap.h"

#include "platform/system_colors.h"

#include <cstring>

namespace platform {

Bitmap::Bitmap(const uint8_t* bits, int width, int height)
    : image_(width, height, QImage::Format_Indexed8) {
    if (image_.isNull()) return;
    image_.setColorTable(SystemColorTable());
    // QImage pads each row to four bytes, so the rows are copied one by one.
    for (int y = 0; y < height; ++y)
        std::memcpy(image_.scanLine(y), bits + static_cast<size_t>(y) * width, width);
}

}  // namespace platform
