#pragma once
// Where a fetched file goes: written under a temporary name in the save folder
// and renamed into place only once it is complete, so that a failed fetch never
// leaves a half file under the real name. Without a folder nothing is written.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class SavedFile {
public:
    SavedFile(std::string dir, std::string name);
    ~SavedFile(); // removes the temporary file unless committed
    SavedFile(const SavedFile&) = delete;
    SavedFile& operator=(const SavedFile&) = delete;

    bool Open(std::string& error);
    bool Write(const uint8_t* data, size_t size);
    bool Commit(std::string& error);

private:
    std::string m_dir;
    std::string m_name;
    std::string m_temp;
    std::FILE* m_file = nullptr;
    bool m_committed = false;
};
