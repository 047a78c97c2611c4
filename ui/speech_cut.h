#pragma once

class QWidget;

namespace vortak {

// Makes the screen reader stop what it is saying and say the notice now,
// which stands in the window outside the focused control: to the screen
// reader the notice becomes the focused control's active part, the one
// change (beside the user's own keys and clicks) that Orca cuts its speech
// for. The keyboard focus stays where it is. Orca then follows the notice,
// not the focused control, until the focus next moves. False where no
// screen reader's bus is, or on a system without one (Windows), where
// nothing was said.
bool cutInWith(QWidget* focused, QWidget* notice);

} // namespace vortak
