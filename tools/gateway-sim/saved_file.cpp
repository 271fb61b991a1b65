/*
 * Stages a download in a hidden temporary file next to its final name and renames it into place on
 * Commit. Without a folder, each call succeeds and writes nothing.
 */
#include "tools/gateway-sim/saved_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

SavedFile::SavedFile(std::string dir, std::string name) : m_dir(std::move(dir)), m_name(std::move(name)) {}

SavedFile::~SavedFile() {
    if (m_file) std::fclose(m_file);
    if (!m_committed && !m_temp.empty()) unlink(m_temp.c_str());
}

bool SavedFile::Open(std::string& error) {
    if (m_dir.empty()) return true;
    // For dir d and name fw.bin the pattern is d/.fw.bin.XXXXXX; mkstemp replaces the six X's in
    // the writable copy made below.
    std::string pattern = m_dir + "/." + m_name + ".XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    int fd = mkstemp(path.data());
    if (fd < 0) {
        error = "cannot create a file in " + m_dir + ": " + std::strerror(errno);
        return false;
    }
    m_temp = path.data();
    fchmod(fd, 0644); // an ordinary file once in place, not mkstemp's private one
    m_file = fdopen(fd, "wb");
    if (!m_file) {
        close(fd);
        error = std::string("cannot write: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool SavedFile::Write(const uint8_t* data, size_t size) {
    return !m_file || std::fwrite(data, 1, size, m_file) == size;
}

bool SavedFile::Commit(std::string& error) {
    if (!m_file) return true;
    // The data is flushed and synced before the rename, so the final name appears only with
    // complete content.
    bool ok = std::fflush(m_file) == 0 && fsync(fileno(m_file)) == 0;
    ok = std::fclose(m_file) == 0 && ok;
    // Cleared here so that the destructor does not close the file again. On failure m_committed
    // stays false, so the destructor then removes the temporary file.
    m_file = nullptr;
    std::string target = m_dir + "/" + m_name;
    if (!ok || std::rename(m_temp.c_str(), target.c_str()) != 0) {
        error = "cannot save " + target + ": " + std::strerror(errno);
        return false;
    }
    m_committed = true;
    return true;
}
