#pragma once

#include <QPointer>

#include "link/port_selection.h"

class QMessageBox;
class QWidget;

namespace vortak {

// Modal boxes titled "Vortak", with the text, the reason as the box's
// informative text, an OK button and no icon.
class MessageBoxes final : public UserMessages {
public:
    explicit MessageBoxes(QWidget* parent = nullptr) : parent(parent) {}
    void show(std::string_view text, std::string_view reason) override;

    // Closes the open box, and makes every later one return at once: the
    // program is ending.
    void dismissAll();

private:
    QWidget* parent;
    QPointer<QMessageBox> open;
    bool dismissed = false;
};

} // namespace vortak
