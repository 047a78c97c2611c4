/*
 * Reads a whole file, or standard input, into memory in one go, and turns a failed open or read
 * into a message and an empty result.
 */
#include "cli/input_text.h"

#include <QFile>
#include <cstdio>
#include <iostream>

namespace vortak::cli {

std::optional<InputText> readInputText(const std::optional<std::string>& path)
{
    const bool standardInput = !path || *path == "-";
    QFile file(standardInput ? QString() : QString::fromStdString(*path));
    const bool opened =
        standardInput ? file.open(stdin, QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly);
    InputText input{standardInput ? "standard input" : *path,
                    opened ? file.readAll() : QByteArray()};
    // readAll() has no way to report a failure, so error() catches a read that broke off part way.
    if (!opened || file.error() != QFileDevice::NoError) {
        std::cerr << "vortak-cli: cannot read " << input.name << ": "
                  << file.errorString().toStdString() << std::endl;
        return std::nullopt;
    }
    return input;
}

} // namespace vortak::cli
