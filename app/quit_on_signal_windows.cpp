#include "app/quit_on_signal.h"

namespace vortak {

// A Windows program is ended by closing its window; nothing to add.
void onTerminationSignal(QObject*, std::function<void()>) {}

} // namespace vortak
