# Sourced by the scripts that run the window inside a D-Bus session (under
# dbus-run-session): starts the accessibility bus, which Qt joins only when
# it is already there, and has the window talk to it as it does when a
# screen reader runs.
start_accessibility_bus() {
    dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}
