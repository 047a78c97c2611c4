#include "ui/message_boxes.h"

#include <QMessageBox>

namespace vortak {

void MessageBoxes::show(std::string_view text)
{
    QMessageBox box(QMessageBox::NoIcon, "Vortak",
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                    QMessageBox::Ok, parent);
    box.exec();
}

} // namespace vortak
