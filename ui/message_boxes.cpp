#include "ui/message_boxes.h"

#include <QMessageBox>

namespace vortak {

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void MessageBoxes::show(std::string_view text, std::string_view reason)
{
    if (dismissed)
        return;
    QMessageBox box(QMessageBox::NoIcon, "Vortak", fromUtf8(text), QMessageBox::Ok, parent);
    box.setInformativeText(fromUtf8(reason));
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
