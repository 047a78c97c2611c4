/*
 * Carries out the window's port requests by pairing each opening with the state of the outbox, and
 * gathers both into one report.
 */
#include "link/port_session.h"

#include "link/brltty_rule.h"
#include "link/held_adapters.h"

namespace vortak {

void PortSession::startUp(std::string_view firstPort, const std::function<void()>& com2Selected)
{
    const auto selectCom2 = [&] {
        com2Selected();
        // Going through open() clears the outbox for COM2 too.
        open(PortOption::COM2, {});
    };
    openAtStartup(port, messages, selectCom2, firstPort);
}

void PortSession::open(PortOption option, std::string_view comxText)
{
    outbox.forget();
    openOption(port, messages, option, comxText);
}

PortReport PortSession::report()
{
    // Braced initialisers run left to right, so the port is checked before the outbox is asked.
    PortReport report{port.checkPort(), outbox.boardBehind(), outbox.settling(), {}};
    using State = PortStatus::State;
    // Only then: the sysfs and rule files are read on each report.
    if (report.status.state == State::None || report.status.state == State::Lost)
        report.heldAdapters = heldAdaptersNote(heldAdapters(systemSysfs()), udevRuleFolders());
    return report;
}

} // namespace vortak
