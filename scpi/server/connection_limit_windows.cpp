#include "scpi/server/connection_limit.h"

namespace vortak::scpi {

// A socket is a handle, of which Windows sets no count per program that the
// server's bound would reach.
std::size_t mostConnections(std::size_t wanted) { return wanted; }

} // namespace vortak::scpi
