/*
 * Bends Qt's handling of keys and focus by event filters and by overridden widget handlers. Each
 * filter installs itself on the buttons it is given and sees their events first: returning true
 * keeps an event from the button, false lets it through. The text box instead hands Qt's own
 * handler an altered focus reason, and puts its selection or caret changes off to a zero timer,
 * which runs once the focus change is over.
 */
#include "ui/keyboard.h"
#include "ui/window_style.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

namespace vortak {

ArrowsMoveBetweenOptions::ArrowsMoveBetweenOptions(std::vector<QAbstractButton*> optionsInOrder,
                                                   QObject* parent)
    : QObject(parent), options(std::move(optionsInOrder))
{
    for (QAbstractButton* option : options)
        option->installEventFilter(this);
}

// Arrow presses are swallowed even where the focus cannot move, as the button's own handling would
// check the neighbour in an exclusive group.
bool ArrowsMoveBetweenOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool back = key == Qt::Key_Left || key == Qt::Key_Up;
    const bool on = key == Qt::Key_Right || key == Qt::Key_Down;
    if (!back && !on)
        return false;
    // The filter must sit only on listed options, so that the search always succeeds. Left on the
    // first option yields that option again; Right on the last yields end, and nothing moves.
    const auto at = std::find(options.begin(), options.end(), watched);
    const auto next = back ? (at == options.begin() ? at : at - 1) : at + 1;
    if (next != options.end())
        (*next)->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true; // at either end the focus stays; no option is selected
}

TabEntersOnTheSelected::TabEntersOnTheSelected(std::vector<QAbstractButton*> options,
                                               QObject* parent)
    : QObject(parent), options(std::move(options))
{
    // The parameter of the same name has been moved from, hence the member by this.
    for (QAbstractButton* option : this->options) {
        option->installEventFilter(this);
        connect(option, &QAbstractButton::toggled, this,
                &TabEntersOnTheSelected::keepTheStopOnTheSelected);
    }
    keepTheStopOnTheSelected();
}

// Qt moves the group's Tab stop to whichever option takes the focus, so that
// Tab leaves the group from there; once the focus is outside, it goes back to
// the selected option.
bool TabEntersOnTheSelected::eventFilter(QObject*, QEvent* event)
{
    // Qt has already recorded the new focus widget when this event arrives, so the check below
    // sees where the focus went.
    if (event->type() == QEvent::FocusOut)
        keepTheStopOnTheSelected();
    return false;
}

void TabEntersOnTheSelected::keepTheStopOnTheSelected()
{
    const QWidget* focused = QApplication::focusWidget();
    if (std::find(options.begin(), options.end(), focused) != options.end())
        return; // inside the group the focused option is its stop
    for (QAbstractButton* option : options) {
        const Qt::FocusPolicy policy = option->focusPolicy();
        // Only the Tab bit changes: an unchecked option can still be focused by a click or by
        // setFocus.
        option->setFocusPolicy(option->isChecked() ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                                   : Qt::FocusPolicy(policy & ~Qt::TabFocus));
    }
}

ReturnPressesButtons::ReturnPressesButtons(const std::vector<QAbstractButton*>& buttons,
                                           QObject* parent)
    : QObject(parent)
{
    for (QAbstractButton* button : buttons)
        button->installEventFilter(this);
}

bool ReturnPressesButtons::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    auto* button = static_cast<QAbstractButton*>(watched);
    // A held key clicks once. Its repeats, and presses on a disabled button, are still swallowed
    // below.
    if (button->isEnabled() && !key->isAutoRepeat())
        button->click();
    return true;
}

void QuietLineEdit::focusInEvent(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    const bool byKeyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                            reason == Qt::ShortcutFocusReason;
    QFocusEvent unselected(event->type(), byKeyboard ? Qt::OtherFocusReason : reason);
    QLineEdit::focusInEvent(&unselected);
    if (byKeyboard && !isReadOnly())
        QTimer::singleShot(0, this, [this] {
            // The focus may have moved on before the timer fires, and a selection kept from the
            // last visit is left as it was.
            if (hasFocus() && !hasSelectedText())
                selectAll();
        });
}

void QuietLineEdit::focusOutEvent(QFocusEvent* event)
{
    QFocusEvent kept(event->type(), Qt::PopupFocusReason); // Qt keeps the selection then
    QLineEdit::focusOutEvent(&kept);
    if (!startShownWhenLeft)
        return;
    // The same selection, or none, with the caret at the start: nothing for a
    // screen reader to say.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            return;
        // A negative length selects backwards: for "5000", setSelection(4, -4) marks all four
        // digits and leaves the caret at 0. A partial selection matches neither branch and stays
        // untouched.
        const int length = static_cast<int>(text().size());
        if (hasSelectedText() && selectedText() == text())
            setSelection(length, -length);
        else if (!hasSelectedText())
            setCursorPosition(0);
    });
}

void FocusFramedScrollBar::paintEvent(QPaintEvent* event)
{
    QScrollBar::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    QPen pen(markColour(palette().color(QPalette::Highlight), palette().color(QPalette::Window)));
    pen.setWidth(2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // The pen is centred on its line, so insetting by 1 keeps the whole 2-wide stroke inside the
    // widget: along the top it covers 0 to 2.
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

} // namespace vortak
