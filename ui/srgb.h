#pragma once

#include <array>
#include <cstdint>

// An sRGB channel (0 to 1) made linear, as luminance is reckoned from it:
// c / 12.92 in the dark, ((c + 0.055) / 1.055)^2.4 above. The power is
// x^2 times the fifth root of x^2, the root by Newton's steps, so that the
// window's paints (every option button's ring reckons a contrast) reach
// nothing of libm and the table of 8-bit channels is made by the compiler.
namespace vortak::srgb {

// The fifth root of y in (0, 1]: Newton's steps from 1 come down on it from
// above, each smaller than the one before, until rounding stops them.
constexpr double fifthRoot(double y)
{
    double root = 1.0;
    for (;;) {
        const double fourth = root * root * root * root;
        const double next = (4.0 * root + y / fourth) / 5.0;
        if (next >= root)
            return root;
        root = next;
    }
}

constexpr double linearised(double channel)
{
    if (channel <= 0.04045)
        return channel / 12.92;
    const double base = (channel + 0.055) / 1.055;
    const double square = base * base;
    return square * fifthRoot(square);
}

// Every 8-bit channel value linearised: what most palettes are made of.
inline constexpr std::array<double, 256> linearChannels = [] {
    std::array<double, 256> table{};
    for (std::size_t value = 0; value < table.size(); ++value)
        table[value] = linearised(static_cast<double>(value) / 255.0);
    return table;
}();

// A 16-bit channel (as QColor keeps it) linearised: from the table where it
// is an 8-bit value (v * 257), else reckoned.
constexpr double linearised16(std::uint16_t value)
{
    constexpr std::uint16_t eightBitStep = 257; // 65535 / 255
    if (value % eightBitStep == 0)
        return linearChannels[value / eightBitStep];
    return linearised(static_cast<double>(value) / 65535.0);
}

} // namespace vortak::srgb
