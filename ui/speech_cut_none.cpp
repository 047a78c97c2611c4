/*
 * Says nothing and returns false, so callers know the notice went unsaid.
 */
#include "ui/speech_cut.h"

namespace vortak {

bool cutInWith(QWidget*, QWidget*) { return false; }

} // namespace vortak
