#pragma once

#include <QColor>
#include <QProxyStyle>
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

// The contrast a mark keeps against what it stands on: an option button's
// ring, a focus frame.
constexpr double markContrast = 3.0;

// The colour nearest to wanted, on its way toward whichever of black and
// white stands out more on background, that keeps markContrast against it.
QColor markColour(const QColor& wanted, const QColor& background, double contrast = markContrast);

// The user's style, with what the window needs of it in any style and
// palette: a text box's text takes the room inside its frame (some styles
// pad it so that 120000 no longer fits in a 57 pixels wide box), and the
// ring of an option button and the focus frames keep markContrast against the
// window, as do the edges of the slider's track (some dark styles paint it
// in the window's own colour). Set on the controls it serves; their places
// and sizes stay.
class MarkedStyle : public QProxyStyle {
public:
    explicit MarkedStyle(const QString& baseStyle);

    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;
    void polish(QWidget* widget) override;
    using QProxyStyle::polish;
};

} // namespace vortak
