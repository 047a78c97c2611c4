#include "ui/message_boxes.h"

#include <QGridLayout>
#include <QMessageBox>

#include "ui/port_problems.h"

namespace vortak {

namespace {

// A typical reason naming a USB serial adapter by its stable link.
constexpr const char* widestExpected =
    "COM1 (/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0): no such device";

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// QMessageBox sizes itself to its text; a spacer across the bottom row gives
// it the width wanted.
void widen(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    grid->addItem(new QSpacerItem(messageTextWidth(box.fontMetrics()), 0, QSizePolicy::Minimum,
                                  QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

int messageTextWidth(const QFontMetrics& metrics)
{
    return metrics.horizontalAdvance(widestExpected) + metrics.averageCharWidth() * 4;
}

void MessageBoxes::show(std::optional<PortOption> option, const std::vector<PortStatus>& failed)
{
    show(openingFailedTitle(option), problemLines(failed));
}

void MessageBoxes::show(std::string_view text, std::string_view reason)
{
    if (dismissed)
        return;
    // Before the window is shown it has no place yet: the box stands where
    // the window system puts new windows.
    QWidget* over = window && window->isVisible() ? window : nullptr;
    QMessageBox box(QMessageBox::NoIcon, "Vortak", fromUtf8(text), QMessageBox::Ok, over);
    box.setInformativeText(fromUtf8(reason));
    widen(box);
    open = &box;
    box.exec();
}

void MessageBoxes::dismissAll()
{
    dismissed = true;
    if (open)
        open->done(QMessageBox::Ok);
}

} // namespace vortak
