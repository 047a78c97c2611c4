#pragma once

#include "link/port_selection.h"

class QWidget;

namespace vortak {

// Modal boxes titled "Vortak", with the text, an OK button and no icon.
class MessageBoxes final : public UserMessages {
public:
    explicit MessageBoxes(QWidget* parent = nullptr) : parent(parent) {}
    void show(std::string_view text) override;

private:
    QWidget* parent;
};

} // namespace vortak
