/*
 * Judges from the arguments and the environment alone, without trying a connection, whether a
 * window could open: the chosen platform decides which display variables count, and one that is
 * set passes even when no display server answers.
 */
#include "app/display_check.h"

#include <cstdlib>
#include <string_view>

namespace vortak {

#if defined(__linux__)
namespace {

// An empty value counts as unset.
bool isSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

// The platform named on the command line or in QT_QPA_PLATFORM; empty for Qt's default.
std::string_view chosenPlatform(int argc, char* argv[])
{
    // Stops one short of the end, so that argv[i + 1] is still an argument; the first match wins
    // over the variable.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string_view(argv[i]) == "-platform" || std::string_view(argv[i]) == "--platform")
            return argv[i + 1];
    const char* variable = std::getenv("QT_QPA_PLATFORM");
    // A string_view must not be built from a null pointer.
    return variable ? variable : "";
}

} // namespace
#endif

std::string missingDisplay(int argc, char* argv[])
{
#if defined(__linux__)
    const std::string_view platform = chosenPlatform(argc, argv);
    bool displayFound = true; // offscreen, minimal, vnc and the like need none
    if (platform.empty())
        displayFound = isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
    else if (platform.starts_with("xcb"))
        displayFound = isSet("DISPLAY");
    else if (platform.starts_with("wayland"))
        displayFound = isSet("WAYLAND_DISPLAY");
    if (!displayFound)
        return "vortak: no display to open the window on; run it in a graphical session, "
               "or with -platform offscreen to run it without one";
#else
    (void)argc;
    (void)argv;
#endif
    return {};
}

} // namespace vortak
