#pragma once

#include <cstdint>
#include <span>

namespace vortak {

// One picture of the window's icon: size x size pixels, row by row, each the
// 32-bit premultiplied ARGB value QPixmap holds.
struct IconPicture {
    int size;
    const std::uint32_t* pixels;
};

// The icon's pictures, built into the program from its PNGs by icon_pixels.
std::span<const IconPicture> windowIconPictures();

} // namespace vortak
