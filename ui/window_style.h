#pragma once

#include <QColor>
#include <string_view>
#include <vector>

// The window's look: whose Qt style it takes, and a warning colour that
// stands out on whatever palette it is painted with.
namespace vortak {

// Whether the user named a Qt style for this run: Qt's -style option
// (-style NAME, -style=NAME, --style...) among the arguments as given,
// before QApplication takes it out, or a QT_STYLE_OVERRIDE that is not empty.
bool userChoseStyle(const std::vector<std::string_view>& arguments, const char* styleOverride);

// The contrast of two colours as the WCAG reckon it: 1 (none) to 21.
double contrastRatio(const QColor& first, const QColor& second);

// The contrast a warning keeps against its background.
constexpr double warningContrast = 4.5;

// A red that keeps warningContrast against background: dark red on a light
// background, lighter on a dark one; where no red reaches it, black or white,
// whichever stands out more.
QColor warningColour(const QColor& background);

} // namespace vortak
