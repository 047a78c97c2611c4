// Tries one opening through the serial layer, for tests that must run the
// opening as another user. Exit status 0: the port opened; 1: it did not.
#include <iostream>

#include "link/qt_serial_library.h"
#include "ui/port_problems.h"

int main(int argc, char* argv[])
{
    if (argc != 2)
        return 2;
    vortak::QtSerialLibrary port(std::cerr, vortak::problemLine);
    return port.OPENCOM(argv[1]) != 0 ? 0 : 1;
}
