// The port-description parser and the port-name mapping: any text either
// fails to parse or gives settings that read back the same, and every name
// leads to a path or to a reason, never to both or neither.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "link/port_description.h"
#include "link/port_device.h"

namespace {

char parityLetter(vortak::Parity parity)
{
    switch (parity) {
    case vortak::Parity::Even:
        return 'E';
    case vortak::Parity::Odd:
        return 'O';
    default:
        return 'N';
    }
}

std::string describe(const vortak::LineSettings& line)
{
    return "COM" + line.portName + ":" + std::to_string(line.baudRate) + "," +
           parityLetter(line.parity) + "," + std::to_string(line.dataBits) + "," +
           std::to_string(line.stopBits);
}

void checkPath(const std::string& name)
{
    const vortak::PortPath found = vortak::portPathFor(name);
    if (found.path.empty() != found.problem.any())
        std::abort();
    for (const char c : found.path)
        if (static_cast<unsigned char>(c) < 0x20)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ::unsetenv("VORTAK_COM1"); // names map through /dev/ttyS<n-1> only
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto line = vortak::parsePortDescription(text);
    checkPath(line ? line->portName : text);
    if (!line)
        return 0;
    if (line->portName.empty() || line->baudRate < 1 || line->dataBits < 5 || line->dataBits > 8 ||
        line->stopBits < 1 || line->stopBits > 2)
        std::abort();
    const auto again = vortak::parsePortDescription(describe(*line));
    if (!again || describe(*again) != describe(*line))
        std::abort();
    return 0;
}
