#pragma once
// A system-wide named lock held by one process: an abstract Unix socket bound
// to the name. The kernel drops it with the process, so a crash leaves nothing
// stale behind. The descriptor is close-on-exec: programs we start never
// inherit the lock.
#include <string>

class NamedMutex {
  public:
    enum class CreateResult { Created, AlreadyExists, Failed };

    NamedMutex() = default;
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;
    ~NamedMutex();

    // True when some process holds the name (the open step of start-up).
    static bool Exists(const std::string& name);

    // Takes the name for this object; AlreadyExists when another holder won.
    CreateResult Create(const std::string& name);
    bool IsHeld() const { return m_fd >= 0; }
    void Release();

  private:
    int m_fd = -1;
};

// The name the running program holds.
inline constexpr const char* kTavrinMutexName = "Vund_TFTPTavrin_Running";
