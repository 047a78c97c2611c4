#pragma once

class QWidget;

namespace vortak {

// Registers the window's own accessible interfaces, once: the window as a
// frame with its title, the slider's value in kHz, the text boxes read whole,
// the port line as its status bar, and the notices that announcements speak
// through.
void installAccessibleInterfaces();

// A notice an announcement speaks through: a hidden widget without a name of
// its own, which a screen reader meets as a notification, or, for a text
// that cuts in, as a filler, a role it does not name before the words.
enum class NoticeKind { Notification = 1, CutIn = 2 };
void markAsNotice(QWidget* notice, NoticeKind kind);

} // namespace vortak
