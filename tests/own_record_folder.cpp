// Every test program keeps the records of cut frames in a folder of its own,
// made as it starts and removed as it ends, and passes it to the programs it
// runs: suites side by side, and records other programs left in the
// system's folder, cannot meet its own.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

class OwnRecordFolder {
public:
    OwnRecordFolder()
    {
        std::string name = (std::filesystem::temp_directory_path() / "vortak-records-XXXXXX");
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
        std::filesystem::remove_all(folder, ignored);
    }

private:
    std::string folder;
    pid_t maker = 0;
};

const OwnRecordFolder ownRecordFolder;

} // namespace
