#include "ui/port_completer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStringListModel>

namespace vortak {

PortCompleter::PortCompleter(QLineEdit* box, PortLister listPorts)
    : QObject(box), box(box), listPorts(std::move(listPorts))
{
    box->installEventFilter(this);
}

// Listing the ports walks every tty the system has: done when the box is
// entered, never at start-up.
void PortCompleter::offerPresentPorts()
{
    QStringList names;
    for (const PresentPort& present : listPorts()) {
        names << QString::fromStdString(present.device);
        if (!present.stableName.empty())
            names << QString::fromStdString(present.stableName);
    }
    if (!completer) {
        completer = new QCompleter(new QStringListModel(this), box);
        completer->setFilterMode(Qt::MatchContains);
        box->setCompleter(completer);
        completer->popup()->installEventFilter(
            this); // after the completer's own filter: runs first
    }
    static_cast<QStringListModel*>(completer->model())->setStringList(names);
    QAbstractItemView* list = completer->popup();
    int widest = 0;
    for (const QString& name : names)
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(name));
    const int frame = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width() + 8;
    list->setMinimumWidth(std::max(box->width(), widest + frame));
}

// A press outside the open list closes it; when it lands on a button of the
// window, the button gets its click as well.
bool PortCompleter::passClickOn(const QPoint& globalPosition)
{
    QWidget* window = box->window();
    auto* button =
        qobject_cast<QAbstractButton*>(window->childAt(window->mapFromGlobal(globalPosition)));
    if (!button || !button->isEnabled())
        return false;
    completer->popup()->hide();
    button->click();
    return true;
}

bool PortCompleter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == box && event->type() == QEvent::FocusIn && !entered) {
        entered = true;
        offerPresentPorts();
    } else if (watched == box && event->type() == QEvent::FocusOut &&
               static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        entered = false; // the open list takes the focus for a while: the box is not left
    } else if (completer && watched == completer->popup() &&
               event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (!completer->popup()->rect().contains(press->position().toPoint()))
            return passClickOn(press->globalPosition().toPoint());
    }
    return false;
}

} // namespace vortak
