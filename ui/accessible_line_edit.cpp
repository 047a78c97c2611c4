#include "ui/accessible_line_edit.h"

#include <QLineEdit>

namespace vortak {

AccessibleLineEdit::AccessibleLineEdit(QLineEdit* edit)
    : QAccessibleWidget(edit, QAccessible::EditableText)
{
}

QLineEdit* AccessibleLineEdit::edit() const { return static_cast<QLineEdit*>(widget()); }

namespace {
constexpr const char* noValueYet = "none yet";
} // namespace

// A box only the program writes that still shows its own name, as "Text1"
// does until the slider first moves, has no value yet: a screen reader says
// so rather than read out the name.
QString AccessibleLineEdit::shownText() const
{
    const QString text = edit()->text();
    return edit()->isReadOnly() && text == edit()->objectName() ? QString(noValueYet) : text;
}

// The caller takes the bare pointer for the interface it asked for. Each base lies at its own
// address in the object, so each needs its own cast; a plain this would point at the wrong one.
void* AccessibleLineEdit::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString AccessibleLineEdit::text(QAccessible::Text which) const
{
    return which == QAccessible::Value ? shownText() : QAccessibleWidget::text(which);
}

void AccessibleLineEdit::setText(QAccessible::Text which, const QString& text)
{
    if (which == QAccessible::Value)
        edited(text);
    else
        QAccessibleWidget::setText(which, text);
}

QAccessible::State AccessibleLineEdit::state() const
{
    // Focus, visibility and the like come from the base; only what depends on the line edit is set
    // on top.
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !edit()->isReadOnly();
    state.readOnly = edit()->isReadOnly();
    state.selectableText = true;
    state.selected = edit()->hasSelectedText();
    return state;
}

void AccessibleLineEdit::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    // selectionStart() is -1 when nothing is selected, so the offsets then stay at the 0 set
    // above.
    if (selectionIndex != 0 || !edit()->hasSelectedText())
        return;
    *startOffset = edit()->selectionStart();
    *endOffset = edit()->selectionEnd();
}

int AccessibleLineEdit::selectionCount() const { return edit()->hasSelectedText() ? 1 : 0; }

// A line edit holds one selection, so adding one replaces the one there is.
void AccessibleLineEdit::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void AccessibleLineEdit::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        edit()->deselect();
}

void AccessibleLineEdit::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // QLineEdit wants a start and a length: offsets 2 and 5 become start 2, length 3.
    if (selectionIndex == 0)
        edit()->setSelection(startOffset, endOffset - startOffset);
}

int AccessibleLineEdit::cursorPosition() const { return edit()->cursorPosition(); }

void AccessibleLineEdit::setCursorPosition(int position) { edit()->setCursorPosition(position); }

QString AccessibleLineEdit::text(int startOffset, int endOffset) const
{
    if (startOffset > endOffset)
        return {};
    return shownText().mid(startOffset, endOffset - startOffset);
}

int AccessibleLineEdit::characterCount() const { return static_cast<int>(shownText().size()); }

// From the caret, moved by the width of the text between the caret and the
// offset: the box shows one line in one font. The caret stands in the middle
// of the rectangle the box gives for it.
QRect AccessibleLineEdit::characterRect(int offset) const
{
    const QString text = edit()->text();
    if (offset < 0 || offset >= text.size() || shownText() != text)
        return {};
    const QRect caret = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QFontMetrics metrics = edit()->fontMetrics();
    const int caretX = caret.x() + caret.width() / 2;
    const int x = caretX - metrics.horizontalAdvance(text.left(edit()->cursorPosition())) +
                  metrics.horizontalAdvance(text.left(offset));
    const QRect local(x, caret.y(), metrics.horizontalAdvance(text.mid(offset, 1)), caret.height());
    return {edit()->mapToGlobal(local.topLeft()), local.size()};
}

int AccessibleLineEdit::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = edit()->mapFromGlobal(point);
    return edit()->rect().contains(local) ? edit()->cursorPositionAt(local) : -1;
}

void AccessibleLineEdit::scrollToSubstring(int, int endIndex)
{
    // The line edit scrolls to keep its caret in view, so moving the caret does the scrolling; it
    // also drops a selection.
    edit()->setCursorPosition(endIndex);
}

// The whole text is one run: a text box has one font and one colour.
QString AccessibleLineEdit::attributes(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void AccessibleLineEdit::deleteText(int startOffset, int endOffset)
{
    // text() returns a copy, so the box changes only in edited(). Offsets 1 and 3 in "15020" take
    // out "50" and leave "120".
    edited(edit()->text().remove(startOffset, endOffset - startOffset));
}

void AccessibleLineEdit::insertText(int offset, const QString& text)
{
    edited(edit()->text().insert(offset, text));
}

void AccessibleLineEdit::replaceText(int startOffset, int endOffset, const QString& text)
{
    // Done as one new text, so the box never shows the state between a removal and an insertion.
    edited(edit()->text().replace(startOffset, endOffset - startOffset, text));
}

// Only the program writes the result boxes; a screen reader edits the others.
void AccessibleLineEdit::edited(const QString& text)
{
    // QLineEdit::setText() writes to a read-only box too, so this check is what keeps the results
    // as they are.
    if (!edit()->isReadOnly())
        edit()->setText(text);
}

} // namespace vortak
