#include "ui/window_style.h"

#include "ui/srgb.h"

#include <QLineEdit>
#include <QPainter>
#include <QStyleOption>
#include <algorithm>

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
    const QRgba64 rgb = colour.toRgb().rgba64();
    return 0.2126 * srgb::linearised16(rgb.red()) + 0.7152 * srgb::linearised16(rgb.green()) +
           0.0722 * srgb::linearised16(rgb.blue());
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

QColor markColour(const QColor& wanted, const QColor& background, double contrast)
{
    const QColor toward =
        contrastRatio(Qt::white, background) > contrastRatio(Qt::black, background) ? Qt::white
                                                                                    : Qt::black;
    constexpr int steps = 64;
    for (int step = 0; step <= steps; ++step) {
        const double t = static_cast<double>(step) / steps;
        const QColor mixed = QColor::fromRgbF(
            static_cast<float>(wanted.redF() + (toward.redF() - wanted.redF()) * t),
            static_cast<float>(wanted.greenF() + (toward.greenF() - wanted.greenF()) * t),
            static_cast<float>(wanted.blueF() + (toward.blueF() - wanted.blueF()) * t));
        if (contrastRatio(mixed, background) >= contrast)
            return mixed;
    }
    return toward;
}

namespace {
constexpr int lineEditInnerMargin = 2; // what QLineEdit keeps inside its contents
} // namespace

MarkedStyle::MarkedStyle(const QString& baseStyle) : QProxyStyle(baseStyle) {}

// A text box's text from one pixel inside its edge, whatever frame and
// padding the style gives it: the boxes are only 57 pixels wide, and
// "15020.408" takes 54 of them. Qt itself keeps 2 pixels on each side, which
// the negative text margins give back; the frame is drawn beneath the text.
QRect MarkedStyle::subElementRect(SubElement element, const QStyleOption* option,
                                  const QWidget* widget) const
{
    if (element != SE_LineEditContents)
        return QProxyStyle::subElementRect(element, option, widget);
    return option->rect.adjusted(1, 1, -1, -1);
}

void MarkedStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    if (auto* box = qobject_cast<QLineEdit*>(widget))
        box->setTextMargins(-lineEditInnerMargin, 0, -lineEditInnerMargin, 0);
}

namespace {

// The ring of an option button, over what the style drew, in a colour that
// stands out from the window.
void drawRing(const QStyleOption* option, QPainter* painter)
{
    const QPalette& palette = option->palette;
    // Aimed above the mark's contrast: the edge of a thin circle is smoothed
    // into the window, and its pixels must still reach it.
    const QColor ring =
        markColour(palette.color(QPalette::Mid), palette.color(QPalette::Window), warningContrast);
    const QRectF circle = QRectF(option->rect).adjusted(1, 1, -1, -1);
    const qreal side = std::min(circle.width(), circle.height());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(ring, 1.2));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(QRectF(circle.center() - QPointF(side / 2, side / 2), QSizeF(side, side)));
    painter->restore();
}

// A focus frame two pixels wide in the highlight, or near it where the
// highlight would not stand out, as the slider's.
void drawFocusFrame(const QStyleOption* option, QPainter* painter)
{
    const QPalette& palette = option->palette;
    const QColor frame =
        markColour(palette.color(QPalette::Highlight), palette.color(QPalette::Window));
    painter->save();
    QPen pen(frame, 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(option->rect).adjusted(1, 1, -1, -1));
    painter->restore();
}

// The track's top and bottom edges over what the style drew, beside the
// thumb, not across it.
void drawTrackEdges(const QRect& track, const QRect& thumb, const QPalette& palette,
                    QPainter* painter)
{
    const QColor edge = markColour(palette.color(QPalette::Mid), palette.color(QPalette::Window));
    painter->save();
    painter->setClipRegion(QRegion(track).subtracted(thumb));
    painter->setPen(QPen(edge, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawLine(track.topLeft(), track.topRight());
    painter->drawLine(track.bottomLeft(), track.bottomRight());
    painter->restore();
}

} // namespace

void MarkedStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (control != CC_ScrollBar)
        return;
    const QRect track = subControlRect(control, option, SC_ScrollBarGroove, widget);
    const QRect thumb = subControlRect(control, option, SC_ScrollBarSlider, widget);
    drawTrackEdges(track, thumb, option->palette, painter);
}

void MarkedStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const
{
    if (element == PE_FrameFocusRect) {
        drawFocusFrame(option, painter);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element == PE_IndicatorRadioButton)
        drawRing(option, painter);
}

} // namespace vortak
