#pragma once

#include <QLineEdit>
#include <QObject>
#include <QScrollBar>
#include <vector>

class QAbstractButton;

// What the keyboard does in the window beyond Qt's own ways, and where the
// focus shows.
namespace vortak {

// The arrow keys move the focus between the port options, in the order they
// stand, without selecting any: every selection opens a port. Space opens the
// focused one, as a click does.
class ArrowsMoveBetweenOptions : public QObject {
public:
    ArrowsMoveBetweenOptions(std::vector<QAbstractButton*> optionsInOrder, QObject* parent);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::vector<QAbstractButton*> options;
};

// The port options are one Tab stop, as a group of option buttons is: Tab
// and Backtab enter it on the selected option, wherever the arrows last left
// the focus inside it, and leave it from any option.
class TabEntersOnTheSelected : public QObject {
public:
    TabEntersOnTheSelected(std::vector<QAbstractButton*> options, QObject* parent);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keepTheStopOnTheSelected();

    std::vector<QAbstractButton*> options;
};

// Return and Enter press a focused push button, as Space does.
class ReturnPressesButtons : public QObject {
public:
    ReturnPressesButtons(const std::vector<QAbstractButton*>& buttons, QObject* parent);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A text box that a screen reader hears once as the focus enters it: Qt
// selects an editable box's text as Tab enters it, before the screen reader
// is told of the focus, which then reads the text twice; and it clears the
// selection as the focus leaves, which the screen reader says ("Text
// unselected") over the next control. Here the text is selected once the
// focus is told, and the selection stays when the focus leaves, as a sighted
// user then still sees it. A box only the program writes is not selected at
// all: it is read, not typed over. A box told to shows its text's start
// once left, where a value too long for it keeps its digits. Without
// Q_OBJECT on purpose: to Qt's accessibility it stays a QLineEdit.
class QuietLineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    bool startShownWhenLeft = false;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// A scroll bar that frames itself in the palette's highlight while it has the
// focus, whatever the style draws. Without Q_OBJECT on purpose: to Qt's meta
// objects, and so to its accessibility, it stays a QScrollBar.
class FocusFramedScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vortak
