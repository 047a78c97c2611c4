#pragma once

#include <QObject>
#include <functional>
#include <vector>

#include "link/port_list.h"

class QCompleter;
class QLineEdit;

namespace vortak {

// The COMx box's completions: the ports present when the box is entered,
// listed afresh each time, so that a board plugged in later is offered too.
// The list is as wide as its longest entry, and a click on a button while it
// is open goes to the button, not only closes the list.
class PortCompleter : public QObject {
public:
    using PortLister = std::function<std::vector<PresentPort>()>;
    explicit PortCompleter(QLineEdit* box, PortLister listPorts = presentPorts);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void offerPresentPorts();
    bool passClickOn(const QPoint& globalPosition);

    QLineEdit* box;
    PortLister listPorts;
    QCompleter* completer = nullptr; // made when the box is first entered
    bool entered = false;            // the box has the focus, the list open or not
};

} // namespace vortak
