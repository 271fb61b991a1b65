#include "platform/single_instance.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {
std::string UniqueName(const char* what) {
    return std::string("TavrinTest_") + what + "_" + std::to_string(getpid());
}
} // namespace

TEST(NamedMutex, OneHolderAtATimeAndGoneWithIt) {
    const std::string name = UniqueName("guard");
    EXPECT_FALSE(NamedMutex::Exists(name));
    {
        NamedMutex first;
        ASSERT_EQ(first.Create(name), NamedMutex::CreateResult::Created);
        EXPECT_TRUE(NamedMutex::Exists(name));
        NamedMutex second;
        EXPECT_EQ(second.Create(name), NamedMutex::CreateResult::AlreadyExists);
        EXPECT_FALSE(second.IsHeld());
        EXPECT_FALSE(NamedMutex::Exists(UniqueName("other")));
    }
    EXPECT_FALSE(NamedMutex::Exists(name));
}

// A program started while the guard is held (the older tool) must not keep
// it after we let go.
TEST(NamedMutex, StartedProgramsDoNotInheritIt) {
    const std::string name = UniqueName("inherit");
    NamedMutex guard;
    ASSERT_EQ(guard.Create(name), NamedMutex::CreateResult::Created);
    pid_t child = 0;
    char* const argv[] = {const_cast<char*>("sleep"), const_cast<char*>("5"), nullptr};
    ASSERT_EQ(posix_spawnp(&child, "sleep", nullptr, nullptr, argv, environ), 0);
    guard.Release();
    // Until the child has replaced itself with sleep it may still share the
    // descriptor; after that it must not hold it.
    bool held = true;
    for (int i = 0; i < 1000 && held; ++i) {
        held = NamedMutex::Exists(name);
        if (held) usleep(1000);
    }
    EXPECT_FALSE(held);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
}
