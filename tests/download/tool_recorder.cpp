// Stands in for the older tool: writes where it runs and what it was given to
// the file named by TAVRIN_RECORD_FILE (which it can only know through the
// inherited environment), then stays until the test drops the release file
// beside it, so that the test can see that nobody waited for it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {
int OpenDescriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (dirent* entry = readdir(dir))
            count += entry->d_name[0] != '.';
        closedir(dir);
        --count; // the listing's own descriptor
    }
    return count;
}
} // namespace

int main(int argc, char** argv) {
    const char* record = std::getenv("TAVRIN_RECORD_FILE");
    if (!record) return 2;
    char cwd[4096] = {};
    if (!getcwd(cwd, sizeof cwd)) return 2;
    const int descriptors = OpenDescriptors();
    const std::string partial = std::string(record) + ".part";
    {
        std::ofstream out(partial);
        out << "cwd " << cwd << "\n";
        out << "session-leader " << (getsid(0) == getpid() ? 1 : 0) << "\n";
        out << "descriptors " << descriptors << "\n";
        for (int i = 1; i < argc; ++i)
            out << "arg " << argv[i] << "\n";
    }
    std::rename(partial.c_str(), record); // the test sees the record whole or not at all
    const std::string release = std::string(record) + ".release";
    for (int i = 0; i < 200 && access(release.c_str(), F_OK) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return 0;
}
