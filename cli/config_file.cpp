/*
 * Reads a configuration file into memory, replaces one as a whole, and cuts text into lines.
 * Failures are reported here on standard error, so callers need only look at the result.
 */
#include "cli/config_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <iostream>

namespace vortak::cli {

std::optional<ConfigText> readConfigFile(const std::string& path, std::string_view what)
{
    if (path.empty()) {
        std::cerr << "vortak-cli: no place for " << what
                  << ": neither XDG_CONFIG_HOME nor HOME (APPDATA on Windows) names a folder"
                  << std::endl;
        return std::nullopt;
    }
    QFile file(QString::fromStdString(path));
    // A file not made yet is no failure: it reads as empty text.
    if (!file.exists())
        return ConfigText{path, {}};
    if (!file.open(QIODevice::ReadOnly)) {
        std::cerr << "vortak-cli: cannot read " << path << ": " << file.errorString().toStdString()
                  << std::endl;
        return std::nullopt;
    }
    return ConfigText{path, file.readAll().toStdString()};
}

bool writeConfigFile(const std::string& path, const std::string& text)
{
    const QString name = QString::fromStdString(path);
    QSaveFile file(name);
    // The order matters: the folder must exist before the file opens, and commit() comes last
    // because only it puts the new text in place of the old file.
    const bool written = QDir().mkpath(QFileInfo(name).absolutePath()) &&
                         file.open(QIODevice::WriteOnly) &&
                         file.write(text.data(), static_cast<qint64>(text.size())) ==
                             static_cast<qint64>(text.size()) &&
                         file.commit();
    // A failed mkpath leaves the file untouched and its error string empty, which is how the
    // folder is known to be the cause.
    if (!written)
        std::cerr << "vortak-cli: cannot write " << path << ": "
                  << (file.errorString().isEmpty() ? std::string("its folder cannot be made")
                                                   : file.errorString().toStdString())
                  << std::endl;
    return written;
}

// The views point into the caller's text, which must outlive them. Empty lines are kept, but a
// final line end adds none: "a\n" gives one line.
std::vector<std::string_view> linesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // The last line may lack a line end; find then gives npos, which min cuts back to the
        // text's size.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace vortak::cli
