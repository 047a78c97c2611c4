#pragma once

// A program that opened the board's port in exclusive mode (Vortak does) and
// was killed before it could clear the mode leaves it set, and as the
// simulator keeps the terminal open, nobody but root may open the port until
// the simulator ends. Every Vortak locks the device (flock) before it sets
// the mode and holds the lock while the port is open, so a mode set with no
// lock on the device is one that its program left behind.
namespace vortak::sim {

// Clears the terminal's exclusive mode where no program holds a lock on the
// device; `device` is the simulator's own descriptor of it. True when it
// cleared one.
bool clearEndedHold(int device);

} // namespace vortak::sim
