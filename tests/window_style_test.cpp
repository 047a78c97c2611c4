// The window's look: Fusion only where the user chose no style, and a VCO
// warning that stands out on light, dark and high-contrast palettes.
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <cmath>
#include <gtest/gtest.h>

#include "recording_library.h"
#include "ui/form1.h"
#include "ui/srgb.h"
#include "ui/window_style.h"

namespace vortak {
namespace {

struct StyleChoiceRow {
    const char* name;
    std::vector<std::string_view> arguments;
    // Null means no override is set, an empty string one set to nothing; the rows expect neither
    // to count as a choice.
    const char* styleOverride;
    bool chosen;
};

class StyleChoiceTest : public ::testing::TestWithParam<StyleChoiceRow> {};

TEST_P(StyleChoiceTest, UserStyleIsKept)
{
    const StyleChoiceRow& row = GetParam();
    EXPECT_EQ(userChoseStyle(row.arguments, row.styleOverride), row.chosen);
}

// The option counts only after the program's own name and only with a value, given as the next
// argument or behind '='.
INSTANTIATE_TEST_SUITE_P(
    Choices, StyleChoiceTest,
    ::testing::Values(
        StyleChoiceRow{"NoneChosen", {"vortak", "--port", "3"}, nullptr, false},
        StyleChoiceRow{"StyleOption", {"vortak", "-style", "Windows"}, nullptr, true},
        StyleChoiceRow{"StyleOptionWithEquals", {"vortak", "-style=Windows"}, nullptr, true},
        StyleChoiceRow{"StyleOptionWithTwoDashes", {"vortak", "--style", "Windows"}, nullptr, true},
        StyleChoiceRow{"StyleOptionWithoutItsName", {"vortak", "-style"}, nullptr, false},
        StyleChoiceRow{"ProgramNamedLikeTheOption", {"-style", "x"}, nullptr, false},
        StyleChoiceRow{"OverrideInTheEnvironment", {"vortak"}, "Windows", true},
        StyleChoiceRow{"EmptyOverride", {"vortak"}, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct PaletteRow {
    const char* name;
    QColor window;
};

class WarningColourTest : public ::testing::TestWithParam<PaletteRow> {};

TEST_P(WarningColourTest, StandsOutAndStaysRedWhereARedCan)
{
    const QColor background = GetParam().window;
    const QColor warning = warningColour(background);
    EXPECT_GE(contrastRatio(warning, background), warningContrast) << warning.name().toStdString();
    // Green equal to blue with red no lower means a red, a tint of it, or a plain grey. Equality
    // passes, so black or white is accepted where no red reaches the contrast.
    EXPECT_GE(warning.red(), warning.green()) << warning.name().toStdString();
    EXPECT_EQ(warning.green(), warning.blue()) << warning.name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Palettes, WarningColourTest,
                         ::testing::Values(PaletteRow{"FusionLight", QColor(0xef, 0xef, 0xef)},
                                           PaletteRow{"White", Qt::white},
                                           PaletteRow{"AdwaitaDark", QColor(0x35, 0x35, 0x35)},
                                           PaletteRow{"HighContrastBlack", Qt::black},
                                           PaletteRow{"MidGrey", QColor(0x77, 0x77, 0x77)},
                                           PaletteRow{"DarkRed", QColor(0x60, 0x00, 0x00)},
                                           PaletteRow{"PaleRed", QColor(0xff, 0xc0, 0xc0)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WarningColour, LightWindowKeepsItsDarkRed)
{
    EXPECT_EQ(warningColour(QColor(0xef, 0xef, 0xef)), QColor(0xb0, 0, 0));
    // (1 + 0.05) / (0 + 0.05) = 21. The darker colour comes first here and the lighter one on the
    // next line, so the order of the arguments must not matter.
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    // 0xb0 is 176 / 255 = 0.690, linearised about 0.434; times red's weight of 0.2126 that is a
    // luminance of 0.092, and 0.142 / 0.05 = 2.85.
    EXPECT_NEAR(contrastRatio(QColor(0xb0, 0, 0), Qt::black), 2.85, 0.01);
}

// sRGB's own rule, with libm's power.
double linearisedByPow(double channel)
{
    // Near black the rule is a straight line: 10 / 255 = 0.039 is divided by 12.92, while 11 / 255
    // = 0.043 already takes the power.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// Every channel value a colour can hold, 8-bit (the table) and 16-bit (as
// QColor keeps a mixed colour), linearised as by the rule itself.
TEST(Luminance, EveryChannelValueAsByThePower)
{
    for (std::size_t value = 0; value < srgb::linearChannels.size(); ++value)
        ASSERT_NEAR(srgb::linearChannels[value], linearisedByPow(value / 255.0), 1e-12) << value;
    // The counter is wider than the value it covers: a 16-bit one would wrap from 0xffff to 0 and
    // the loop would never end.
    for (unsigned value = 0; value <= 0xffff; ++value)
        ASSERT_NEAR(srgb::linearised16(static_cast<std::uint16_t>(value)),
                    linearisedByPow(value / 65535.0), 1e-12)
            << value;
}

// Reads the colour back from the label's rich text. Without a six-digit lower-case colour in it
// the result is an invalid QColor.
QColor warningShown(const QLabel* line)
{
    const auto match = QRegularExpression("color=\"(#[0-9a-f]{6})\"").match(line->text());
    return match.hasMatch() ? QColor(match.captured(1)) : QColor();
}

// The window paints its warning from its palette, also when the palette
// changes while a warning is shown.
TEST(WarningColour, WindowTakesItFromItsPalette)
{
    RecordingLibrary library;
    Form1 window{library, library};
    window.HScroll1->setValue(100); // the VCO below its range
    EXPECT_EQ(warningShown(window.OutputLine), QColor(0xb0, 0, 0));
    // The scroll bar stays where it is, so only the palette change can repaint the warning, and it
    // must do so before setPalette returns, as no event loop runs here.
    for (const QColor background : {QColor(Qt::black), QColor(0x35, 0x35, 0x35)}) {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, background);
        palette.setColor(QPalette::WindowText, Qt::white);
        window.setPalette(palette);
        const QColor shown = warningShown(window.OutputLine);
        // An invalid colour has all components at zero and would be measured as black, so the test
        // stops here rather than report a misleading contrast.
        ASSERT_TRUE(shown.isValid());
        EXPECT_GE(contrastRatio(shown, background), warningContrast);
    }
}

} // namespace
} // namespace vortak
