#include "ui/window_style.h"

#include <algorithm>
#include <cmath>

namespace vortak {

bool userChoseStyle(const std::vector<std::string_view>& arguments, const char* styleOverride)
{
    if (styleOverride && *styleOverride)
        return true;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (argument.starts_with("--"))
            argument.remove_prefix(1); // Qt takes its options with two dashes too
        if (argument.starts_with("-style=") && argument.size() > 7)
            return true;
        if (argument == "-style" && i + 1 < arguments.size())
            return true;
    }
    return false;
}

namespace {

double relativeLuminance(const QColor& colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

} // namespace

double contrastRatio(const QColor& first, const QColor& second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The dark red of a light window, darker toward black; or on a dark window
// lighter toward pure red, then on toward white: the first that stands out.
QColor warningColour(const QColor& background)
{
    constexpr int darkRed = 0xb0;
    const bool onDark = contrastRatio(Qt::white, background) > contrastRatio(Qt::black, background);
    const auto shade = [onDark](int step) {
        if (!onDark)
            return QColor(std::max(darkRed - step, 0), 0, 0);
        const int rest = std::clamp(darkRed + step - 0xff, 0, 0xff);
        return QColor(std::min(darkRed + step, 0xff), rest, rest);
    };
    const int steps = onDark ? 0xff - darkRed + 0xff : darkRed;
    for (int step = 0; step < steps; ++step)
        if (contrastRatio(shade(step), background) >= warningContrast)
            return shade(step);
    return shade(steps);
}

} // namespace vortak
