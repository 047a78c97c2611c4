#pragma once

#include <QPointer>

#include "link/port_selection.h"

class QFontMetrics;
class QMessageBox;
class QWidget;

namespace vortak {

// Modal boxes titled "Vortak", with the text, the reason as the box's
// informative text, an OK button and no icon. A box is wide enough for a
// whole /dev/serial/by-id/... name on one line; a longer one wraps after a
// '/'. Once the window is shown, boxes stand over it.
class MessageBoxes final : public UserMessages {
public:
    explicit MessageBoxes(QWidget* window = nullptr) : window(window) {}
    // "COM2 Error", or "COM Error" at start-up, with each failed port's line
    // beneath, one a line.
    void show(std::optional<PortOption> option, const std::vector<PortStatus>& failed) override;
    void show(std::string_view text, std::string_view reason);

    void placeOver(QWidget* shownWindow) { window = shownWindow; }

    // Closes the open box, and makes every later one return at once: the
    // program is ending.
    void dismissAll();

private:
    QWidget* window;
    QPointer<QMessageBox> open;
    bool dismissed = false;
};

// The width a box gives its texts: a port named by its /dev/serial/by-id link
// fits on one line.
int messageTextWidth(const QFontMetrics& metrics);

} // namespace vortak
