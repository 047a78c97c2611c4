// The boxes give a port's whole /dev/serial/by-id name a line of its own and,
// once the window is up, stand over it.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "ui/message_boxes.h"

namespace vortak {
namespace {

// A look that finds no box, or no label holding exactly the reason, leaves reasonLines at 0, which
// fails either expected count, 1 or 2.
struct SeenBox {
    QRect geometry;
    int reasonLines = 0;
};

// Shows the box and looks at it once it is up.
SeenBox showAndLook(MessageBoxes& boxes, const std::string& reason)
{
    SeenBox seen;
    // The timer's context: when it ends with this function, a shot not yet fired is dropped and
    // cannot write to locals that are gone.
    QObject scope;
    // Set before boxes.show(), which holds this function until the box ends; the look has to
    // happen inside that call.
    QTimer::singleShot(100, &scope, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.geometry = box->frameGeometry();
        // Wraps the text anew at the label's real width and divides the height by one line's
        // spacing: 40 pixels at a spacing of 20 are 2 lines. The 1000 only leaves room downwards.
        for (const QLabel* label : box->findChildren<QLabel*>())
            if (label->text() == QString::fromStdString(reason))
                seen.reasonLines = label->fontMetrics()
                                       .boundingRect(QRect(0, 0, label->width(), 1000),
                                                     Qt::TextWordWrap, label->text())
                                       .height() /
                                   label->fontMetrics().lineSpacing();
        // Ends the box, so that show() returns and the test goes on.
        box->done(QMessageBox::Ok);
    });
    boxes.show("COMx Error", reason);
    return seen;
}

TEST(MessageBoxes, AStableNameFitsOnOneLineAndALongerOneWrapsAtSlashes)
{
    MessageBoxes boxes;
    const std::string byId =
        "COMx (/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0): no such device";
    EXPECT_EQ(showAndLook(boxes, byId).reasonLines, 1);
    const std::string longer =
        "COMx (/dev/serial/by-id/usb-Silicon_Labs_CP2102N_USB_to_UART_Bridge_"
        "Controller_0001/and/deeper/still): no such device";
    EXPECT_EQ(showAndLook(boxes, longer).reasonLines, 2);
}

TEST(MessageBoxes, StandOverTheShownWindow)
{
    QWidget window;
    window.setGeometry(300, 200, 475, 276);
    MessageBoxes boxes(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const SeenBox seen = showAndLook(boxes, "COM2 (/dev/ttyS1): no such device");
    EXPECT_TRUE(window.frameGeometry().contains(seen.geometry.center()))
        << seen.geometry.center().x() << "," << seen.geometry.center().y();
}

} // namespace
} // namespace vortak
