#pragma once

#include <string>

namespace vortak {

// Why the window cannot come up, or empty when it can: on Linux the window
// needs an X or Wayland display unless a platform such as "offscreen" is
// named with -platform or QT_QPA_PLATFORM. Qt itself would abort without one.
std::string missingDisplay(int argc, char* argv[]);

} // namespace vortak
