// The COMx box's completions: listed when the box is entered, afresh each
// time, as wide as the longest entry, and a click on a button while the list
// is open reaches the button.
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

#include "ui/port_completer.h"

namespace vortak {
namespace {

const std::string stableName = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";

class PortCompleterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(475, 276);
        box->setGeometry(408, 240, 49, 25);
        comx->setGeometry(344, 240, 57, 17);
        other->setGeometry(16, 16, 60, 20);
        other->setFocus(); // as the slider has it in the window
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void enterBox()
    {
        other->setFocus();
        box->setFocus();
        QApplication::processEvents();
    }

    QWidget window;
    QLineEdit* box = new QLineEdit(&window);
    QRadioButton* comx = new QRadioButton("COMx", &window);
    QPushButton* other = new QPushButton("other", &window);
    std::vector<PresentPort> present{
        {"/dev/ttyUSB0", stableName, "FT232R USB UART", "0403:6001", {}}};
    int listings = 0;
    PortCompleter completer{box, [this] {
                                ++listings;
                                return present;
                            }};
};

TEST_F(PortCompleterTest, ListsThePortsEachTimeTheBoxIsEntered)
{
    EXPECT_EQ(listings, 0);
    EXPECT_EQ(box->completer(), nullptr);
    enterBox();
    EXPECT_EQ(listings, 1);
    present.push_back({"/dev/ttyACM0", "", "", "", {}}); // a board plugged in later
    enterBox();
    EXPECT_EQ(listings, 2);
    box->completer()->setCompletionPrefix("ACM");
    EXPECT_EQ(box->completer()->currentCompletion(), "/dev/ttyACM0");
}

TEST_F(PortCompleterTest, ListIsAsWideAsItsLongestEntry)
{
    for (int n = 0; n < 8; ++n) // more than the list shows at once: it scrolls
        present.push_back({"/dev/ttyS" + std::to_string(n), "", "", "", {}});
    enterBox();
    box->completer()->setCompletionPrefix("");
    box->completer()->complete();
    QAbstractItemView* list = box->completer()->popup();
    ASSERT_TRUE(list->isVisible());
    EXPECT_GT(list->viewport()->width(),
              list->fontMetrics().horizontalAdvance(QString::fromStdString(stableName)));
    // The entry's own text room, inside the item's focus frame and beside
    // the scroll bar, holds it whole: nothing of the name is cut or elided.
    const QModelIndex longest = list->model()->index(1, 0);
    ASSERT_EQ(longest.data().toString().toStdString(), stableName);
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    EXPECT_GE(list->visualRect(longest).width() - 2 * margin,
              list->fontMetrics().horizontalAdvance(QString::fromStdString(stableName)));
}

TEST_F(PortCompleterTest, ClickOnAButtonWhileTheListIsOpenReachesIt)
{
    enterBox();
    box->completer()->complete();
    QAbstractItemView* list = box->completer()->popup();
    ASSERT_TRUE(list->isVisible());
    int clicks = 0;
    QObject::connect(comx, &QRadioButton::clicked, [&] { ++clicks; });
    const QPoint onComx = comx->mapToGlobal(comx->rect().center());
    QMouseEvent press(QEvent::MouseButtonPress, list->mapFromGlobal(onComx), onComx, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list, &press);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(comx->isChecked());
}

} // namespace
} // namespace vortak
