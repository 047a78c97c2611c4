/*
 * Joins the openings of the port to the outbox, so that frames wanted earlier are dropped before
 * an option opens its port.
 */
#include "link/port_session.h"

namespace vortak {

void PortSession::startUp(std::string_view firstPort, const std::function<void()>& com2Selected)
{
    const auto selectCom2 = [&] {
        com2Selected();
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
    // Braced values are evaluated in order, so checkPort can notice a port that has gone before
    // the outbox is asked.
    return {port.checkPort(), outbox.boardBehind(), outbox.settling()};
}

} // namespace vortak
