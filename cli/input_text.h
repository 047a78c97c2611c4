#pragma once

#include <QByteArray>
#include <optional>
#include <string>

// The text a command reads from a file named on its command line, or from
// standard input for "-" or no name.
namespace vortak::cli {

struct InputText {
    std::string name; // as messages name it: the path, or "standard input"
    QByteArray text;
};

// Empty when it cannot be read; standard error then says why.
std::optional<InputText> readInputText(const std::optional<std::string>& path);

} // namespace vortak::cli
