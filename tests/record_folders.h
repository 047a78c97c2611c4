#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

// A test's own places for the records of cut frames, made in the suite's
// temporary folder: the shared folder (VORTAK_RECORD_FOLDER) and the user's
// own (XDG_RUNTIME_DIR, where a program keeps a record the shared folder
// cannot hold). The environment points at them while they live; then it is
// given back and both are removed, however the test ends.
class RecordFolders {
public:
    // False when a folder could not be made; the environment is then as it was.
    bool make(const std::string& stem)
    {
        for (std::string* folder : {&shared, &runtime}) {
            std::string name = (std::filesystem::temp_directory_path() / (stem + "XXXXXX"));
            if (!mkdtemp(name.data()))
                return false;
            *folder = name;
        }
        keptShared = kept("VORTAK_RECORD_FOLDER");
        keptRuntime = kept("XDG_RUNTIME_DIR");
        setenv("VORTAK_RECORD_FOLDER", shared.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        pointed = true;
        return true;
    }
    ~RecordFolders()
    {
        if (pointed) {
            giveBack("VORTAK_RECORD_FOLDER", keptShared);
            giveBack("XDG_RUNTIME_DIR", keptRuntime);
        }
        std::error_code ignored;
        for (const std::string& folder : {shared, runtime})
            if (!folder.empty())
                std::filesystem::remove_all(folder, ignored);
    }

    std::string shared;
    std::string runtime;

private:
    static std::optional<std::string> kept(const char* name)
    {
        const char* value = getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void giveBack(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    std::optional<std::string> keptShared;
    std::optional<std::string> keptRuntime;
    bool pointed = false;
};
