#pragma once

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
