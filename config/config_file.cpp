/*
 * Places, reads and writes the user's configuration files whole, and cuts their text into lines.
 * An empty path from configFilePath means there is no place for the file, which readConfigFile
 * turns into a problem, so a caller that reads first learns of it before it writes.
 */
#include "config/config_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include <QtGlobal>
#include <algorithm>

namespace vortak {

std::string configFilePath(std::string_view linuxName, std::string_view windowsName)
{
    // Qt reads the variables as the system holds them (UTF-16 on Windows),
    // so a user name of any letters survives.
#ifdef _WIN32
    (void)linuxName;
    const QString appData = qEnvironmentVariable("APPDATA");
    return appData.isEmpty()
               ? std::string()
               : (appData + "\\Vortak\\" + QString::fromUtf8(windowsName)).toStdString();
#else
    (void)windowsName;
    const QString name = QString::fromUtf8(linuxName);
    // XDG's rule: a relative path in the variable is to be ignored.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.startsWith('/'))
        return (config + "/vortak/" + name).toStdString();
    const QString home = qEnvironmentVariable("HOME");
    // A HOME that is unset or relative gives the empty path, so no file is made relative to the
    // working folder.
    return home.startsWith('/') ? (home + "/.config/vortak/" + name).toStdString() : std::string();
#endif
}

Reading<ConfigText> readConfigFile(const std::string& path, std::string_view what)
{
    if (path.empty())
        return {{},
                "no place for " + std::string(what) +
                    ": neither XDG_CONFIG_HOME nor HOME (APPDATA on Windows) names a folder"};
    QFile file(QString::fromStdString(path));
    // A file not there yet is a success with empty text, so a first write can start from it.
    if (!file.exists())
        return {ConfigText{path, {}}, {}};
    if (!file.open(QIODevice::ReadOnly))
        return {{}, "cannot read " + path + ": " + file.errorString().toStdString()};
    return {ConfigText{path, file.readAll().toStdString()}, {}};
}

ConfigWriting writeConfigFile(const std::string& path, const std::string& text)
{
    const QString name = QString::fromStdString(path);
    QSaveFile file(name);
    // The order matters: the folder must exist before the file is opened, and a short write ends
    // the chain before commit, which leaves the user's old file in place.
    const bool written = QDir().mkpath(QFileInfo(name).absolutePath()) &&
                         file.open(QIODevice::WriteOnly) &&
                         file.write(text.data(), static_cast<qint64>(text.size())) ==
                             static_cast<qint64>(text.size()) &&
                         file.commit();
    if (written)
        return {true, {}};
    return {false, "cannot write " + path + ": " +
                       (file.errorString().isEmpty() ? std::string("its folder cannot be made")
                                                     : file.errorString().toStdString())};
}

// The lines are views into the text, which must outlive them. Empty text gives no lines, and
// withBoardValue takes that as a new file.
std::vector<std::string_view> linesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // A last line without an end is clamped to the text's size. "a\nb" and "a\nb\n" both give
        // two lines, as a final end starts no further one.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string_view lineEndOf(std::string_view text)
{
    // A single CR LF anywhere decides for the whole text.
    return text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
}

} // namespace vortak
