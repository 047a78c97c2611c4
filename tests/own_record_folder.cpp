// Every test program keeps the records of cut frames in a folder of its own,
// made as it starts and removed as it ends, and passes it to the programs it
// runs: suites side by side, and records other programs left in the
// system's folder, cannot meet its own. A folder whose program was killed is
// removed by the next test program to start.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view stem = "vortak-records-";

// "vortak-records-123-Ab3dEf" of a process 123 that no longer runs. Only a
// name of that form, the maker's number and a dash after the stem: a folder
// of another's naming ("vortak-records-9sw1w604", made by a script while its
// server runs) is not taken for one of process 9's.
bool leftByAProgramGone(const fs::path& folder)
{
    const std::string name = folder.filename().string();
    if (!name.starts_with(stem))
        return false;
    const std::string rest = name.substr(stem.size());
    const std::size_t digits = rest.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string::npos || rest[digits] != '-' || digits > 9)
        return false;
    const long pid = std::stol(rest.substr(0, digits));
    return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

class OwnRecordFolder {
public:
    OwnRecordFolder()
    {
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), ignored))
            if (leftByAProgramGone(entry.path()))
                fs::remove_all(entry.path(), ignored);
        std::string name = (fs::temp_directory_path() /
                            (std::string(stem) + std::to_string(getpid()) + "-XXXXXX"));
        if (!mkdtemp(name.data()))
            throw std::runtime_error("cannot make a folder for the frame records");
        folder = name;
        maker = getpid();
        setenv("VORTAK_RECORD_FOLDER", folder.c_str(), 1);
    }
    ~OwnRecordFolder()
    {
        if (getpid() != maker)
            return; // a child that ends leaves its parent's folder alone
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

private:
    std::string folder;
    pid_t maker = 0;
};

const OwnRecordFolder ownRecordFolder;

} // namespace
