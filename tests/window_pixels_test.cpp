// The window as painted in the styles and palettes a user may run it with:
// every digit of the frequency boxes shows, and the rings of the port options,
// the focus frame on one and the slider's track stand out from the window by
// 3:1.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <gtest/gtest.h>

#include "recording_library.h"
#include "ui/form1.h"
#include "ui/window_style.h"

namespace vortak {
namespace {

// qt6ct's "darker" colour scheme, in QPalette's order of roles.
QPalette darkerPalette()
{
    const char* colours[] = {"#ffffff", "#424245", "#979797", "#5e5c5b", "#302f2e", "#4a4947",
                             "#ffffff", "#ffffff", "#ffffff", "#3d3d3d", "#222020", "#e7e4e0",
                             "#12608a", "#f9f9f9", "#0986d3", "#a70b06", "#5c5b5a"};
    QPalette palette;
    for (int role = 0; role < static_cast<int>(std::size(colours)); ++role)
        palette.setColor(static_cast<QPalette::ColorRole>(role), QColor(colours[role]));
    return palette;
}

struct Look {
    const char* name;
    const char* style;
    bool darker; // qt6ct's darker palette, else the style's own
};

void PrintTo(const Look& look, std::ostream* out) { *out << look.name; }

// How far a pixel stands from the box's background, against how far its
// text stands: ink from half of it on.
bool isInk(QRgb pixel, const QColor& base, const QColor& text)
{
    const auto distance = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue());
    };
    return distance(QColor(pixel), base) * 2 > distance(text, base);
}

// Per column, the pixels of ink in the rows of the text.
std::vector<int> inkColumns(const QImage& image, int top, int bottom, const QColor& base,
                            const QColor& text)
{
    std::vector<int> columns(static_cast<std::size_t>(image.width()), 0);
    for (int x = 0; x < image.width(); ++x)
        for (int y = top; y < bottom; ++y)
            columns[static_cast<std::size_t>(x)] += isInk(image.pixel(x, y), base, text);
    return columns;
}

// Whether the digits, drawn alone in the box's font and colours, stand
// whole somewhere inside the box as it is painted.
bool showsWhole(QLineEdit* box, const QString& digits)
{
    const QImage painted = box->grab().toImage();
    const QColor base = painted.pixelColor(painted.width() - 3, painted.height() / 2);
    const QColor text = box->palette().color(QPalette::Text);
    const QFontMetrics metrics = box->fontMetrics();
    QImage alone(metrics.horizontalAdvance(digits) + 8, painted.height(), QImage::Format_RGB32);
    alone.fill(base);
    QPainter painter(&alone);
    painter.setFont(box->font());
    painter.setPen(text);
    painter.drawText(4, (painted.height() + metrics.ascent() - metrics.descent()) / 2, digits);
    painter.end();
    const int top = 3;
    const int bottom = painted.height() - 3;
    std::vector<int> wanted = inkColumns(alone, top, bottom, base, text);
    while (!wanted.empty() && wanted.back() == 0)
        wanted.pop_back();
    const auto first = std::find_if(wanted.begin(), wanted.end(), [](int ink) { return ink > 0; });
    wanted.erase(wanted.begin(), first);
    const std::vector<int> shown = inkColumns(painted, top, bottom, base, text);
    const int frame = 2; // the frame's own columns may join the first digit's
    for (std::size_t at = 1; at + wanted.size() + 1 <= shown.size(); ++at) {
        bool matches = true;
        for (std::size_t i = 0; i < wanted.size() && matches; ++i)
            matches = std::abs(shown[at + i] - wanted[i]) <= 1 ||
                      (static_cast<int>(at + i) < frame && shown[at + i] >= wanted[i]);
        if (matches)
            return true;
    }
    return false;
}

// The strongest contrast against the window of the pixels in area that
// differ between before and after (or of all in area, with no before).
double strongestContrast(const QImage& after, const QImage* before, const QRect& area,
                         const QColor& window, int* changed = nullptr)
{
    double strongest = 1;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            if (before && before->pixel(x, y) == after.pixel(x, y))
                continue;
            ++count;
            strongest = std::max(strongest, contrastRatio(after.pixelColor(x, y), window));
        }
    if (changed)
        *changed = count;
    return strongest;
}

class WindowLookTest : public ::testing::TestWithParam<Look> {
protected:
    void SetUp() override
    {
        QStyle* style = QStyleFactory::create(GetParam().style);
        ASSERT_NE(style, nullptr) << GetParam().style << " (tools/install-deps.sh test)";
        QApplication::setStyle(style);
        QApplication::setPalette(GetParam().darker ? darkerPalette() : style->standardPalette());
        window = std::make_unique<Form1>(library, library);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        QApplication::setStyle("Fusion");
        QApplication::setPalette(QApplication::style()->standardPalette());
    }

    RecordingLibrary library;
    std::unique_ptr<Form1> window;
};

// 120000 at the slider's right end, and a typed 15020.408 kHz once the
// focus has left the box, the unit going past its end.
TEST_P(WindowLookTest, FrequencyBoxesShowEveryDigit)
{
    window->HScroll1->setValue(window->HScroll1->maximum());
    window->Text4->setFocus(Qt::TabFocusReason);
    window->Text4->setText("15020.408 kHz"); // as typed: the caret at its end
    QTest::keyClick(window->Text4, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->Text1->text(), "120000");
    EXPECT_TRUE(showsWhole(window->Text1, "120000"));
    EXPECT_TRUE(showsWhole(window->Text4, "15020.408"));
}

TEST_P(WindowLookTest, OptionRingsAndTheFocusFrameStandOut)
{
    const QColor background = window->palette().color(QPalette::Window);
    const QImage unfocused = window->grab().toImage();
    for (QRadioButton* option : {window->Option2, window->Option3, window->Option5}) {
        QStyleOptionButton button;
        button.initFrom(option);
        const QRect ring =
            option->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &button, option);
        const QRect inWindow(option->mapTo(window.get(), ring.topLeft()), ring.size());
        EXPECT_GE(strongestContrast(unfocused, nullptr, inWindow, background), markContrast)
            << option->objectName().toStdString();
    }
    window->Option1->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    const QImage focused = window->grab().toImage();
    const QRect option(window->Option1->pos(), window->Option1->size());
    int changed = 0;
    EXPECT_GE(strongestContrast(focused, &unfocused, option, background, &changed), markContrast);
    EXPECT_GE(changed, 20); // a frame, not a dot
}

// The slider's parts as its style places them.
QRect sliderPart(QScrollBar* slider, QStyle::SubControl part)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.subControls = QStyle::SC_All;
    option.orientation = slider->orientation();
    if (option.orientation == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal; // as QScrollBar sets it: some styles read this

    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    return slider->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, slider);
}

// Between its arrows and beside its thumb, every column of the track has a
// pixel that stands out from the window: the track shows along its length.
TEST_P(WindowLookTest, SliderTrackShowsAlongItsLength)
{
    window->Text4->setFocus(Qt::TabFocusReason); // the focus frame is no part of the track
    QCoreApplication::processEvents();
    QScrollBar* slider = window->HScroll1;
    const QImage painted = slider->grab().toImage();
    const QColor background = window->palette().color(QPalette::Window);
    const QRect track = sliderPart(slider, QStyle::SC_ScrollBarGroove);
    const QRect thumb = sliderPart(slider, QStyle::SC_ScrollBarSlider);
    ASSERT_GT(track.width(), 300);
    std::vector<int> faint; // the columns where nothing stands out
    int looked = 0;
    for (int x = track.left() + 2; x <= track.right() - 2; ++x) {
        if (x >= thumb.left() - 2 && x <= thumb.right() + 2)
            continue;
        ++looked;
        if (strongestContrast(painted, nullptr, QRect(x, track.top(), 1, track.height()),
                              background) < markContrast)
            faint.push_back(x);
    }
    EXPECT_GT(looked, 300) << "the track beside the thumb";
    EXPECT_TRUE(faint.empty()) << faint.size() << " faint columns, the first at x "
                               << (faint.empty() ? 0 : faint.front());
}

INSTANTIATE_TEST_SUITE_P(Looks, WindowLookTest,
                         ::testing::Values(Look{"Fusion", "Fusion", false},
                                           Look{"FusionDarker", "Fusion", true},
                                           Look{"Windows", "Windows", false},
                                           Look{"WindowsDarker", "Windows", true},
                                           Look{"Adwaita", "Adwaita", false},
                                           Look{"AdwaitaDark", "Adwaita-Dark", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vortak
