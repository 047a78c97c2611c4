#pragma once

// A crowd of clients leaves the heap holding the memory their buffers took:
// the allocator keeps freed pages for later, and the server's idle size
// climbs with each crowd. Asking it to give them back keeps the idle size
// where it was.
namespace vortak::scpi {

void giveBackFreeMemory();

} // namespace vortak::scpi
