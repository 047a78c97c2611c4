#pragma once

#include <cstddef>

namespace vortak::scpi {

// How many connections the system lets this program hold, at most `wanted`.
std::size_t mostConnections(std::size_t wanted);

} // namespace vortak::scpi
