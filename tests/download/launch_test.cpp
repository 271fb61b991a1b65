/*
 * Tests how a Windows-style command line is split into words, how ToolArguments turns a program
 * path into a native one or puts it behind wine, and how LaunchTool starts a tool. The Launch
 * fixture points TAVRIN_RECORD_FILE at a per-process folder. The recorder tool started through
 * LaunchTool writes its working folder, session state, open descriptors and arguments to that
 * file, then waits for a ".release" file beside it. TearDown writes that release file, so a
 * recorder still waiting can end.
 */
#include "platform/launch.h"
#include "platform/paths.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

// Backslashes are literal except before a quote. 2n backslashes plus a quote give n backslashes,
// and the quote toggles quoting: `a\\"b c"` gives `a\b c`. 2n+1 backslashes give n backslashes and
// a literal quote. Two quotes inside quotes give one literal quote. Shell characters such as $, ;,
// backticks and single quotes are never interpreted.
TEST(CommandLineSplit, FollowsTheWindowsRuntimeRulesAndNothingElse) {
    const struct {
        const char* line;
        Words words;
    } cases[] = {
        {R"(prog a b)", {"prog", "a", "b"}},
        {R"("C:\Program Files\v1.exe" -x)", {R"(C:\Program Files\v1.exe)", "-x"}},
        {R"("a b"c d)", {"a bc", "d"}},
        {R"(/opt/v1\tool)", {R"(/opt/v1\tool)"}},
        {R"(p "a b"   c)", {"p", "a b", "c"}},
        {R"(p a\\b)", {"p", R"(a\\b)"}},
        {R"(p a\"b)", {"p", R"(a"b)"}},
        {R"(p a\\"b c")", {"p", R"(a\b c)"}},
        {R"(p a\\\"b)", {"p", R"(a\"b)"}},
        {R"(p "a""b")", {"p", R"(a"b)"}},
        {R"(p "")", {"p", ""}},
        {"\t p \t", {"p"}},
        {R"(p $HOME;rm -rf ~ * `x` 'y z')", {"p", "$HOME;rm", "-rf", "~", "*", "`x`", "'y", "z'"}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
}

// A backslash in the program word becomes a slash. A relative program with a separator is prefixed
// with the current folder. A bare name is left as it is. An empty program word makes the whole
// result empty, even when other words follow.
TEST(CommandLineSplit, ProgramPathsAreMadeNativeAndRelativeOnesTakenFromHere) {
    const std::string here = CurrentDirectory();
    EXPECT_EQ(ToolArguments(R"(old\v1 "x y")"), (Words{here + "/old/v1", "x y"}));
    EXPECT_EQ(ToolArguments(R"(/opt/old\v1)"), (Words{"/opt/old/v1"}));
    EXPECT_EQ(ToolArguments("tavrin-v1 a"), (Words{"tavrin-v1", "a"}));
    EXPECT_EQ(ToolArguments(""), Words{});
    EXPECT_EQ(ToolArguments(R"("" a)"), Words{});
}

// PATH is narrowed to a folder that at first holds no wine, so the .EXE line gives no words. Once
// an executable "wine" exists there, wine is put first and the Windows path is kept unchanged.
// PATH is restored afterwards.
TEST(CommandLineSplit, AWindowsProgramGoesThroughWineOnlyWhenWineIsThere) {
    const fs::path bin = fs::temp_directory_path() / ("fake-wine-" + std::to_string(getpid()));
    fs::create_directories(bin);
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", bin.c_str(), 1);
    EXPECT_EQ(ToolArguments(R"(C:\Old\TavrinV1.EXE /s)"), Words{});
    std::ofstream(bin / "wine") << "#!/bin/sh\n";
    fs::permissions(bin / "wine", fs::perms::owner_all);
    EXPECT_EQ(ToolArguments(R"(C:\Old\TavrinV1.EXE /s)"), (Words{"wine", R"(C:\Old\TavrinV1.EXE)", "/s"}));
    setenv("PATH", savedPath.c_str(), 1);
    fs::remove_all(bin);
}

namespace {
class Launch : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("launch-" + std::to_string(getpid()));
        fs::create_directories(dir_ / "work dir");
        record_ = dir_ / "record";
        setenv("TAVRIN_RECORD_FILE", record_.c_str(), 1);
    }
    void TearDown() override {
        std::ofstream(record_.string() + ".release") << "";
        fs::remove_all(dir_);
    }
    std::string WaitForRecord() {
        // Waits at most 200 × 25 ms = 5 s. The recorder renames its record into place, so the file
        // is either absent or complete.
        for (int i = 0; i < 200 && !fs::exists(record_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::ostringstream text;
        text << std::ifstream(record_).rdbuf();
        return text.str();
    }
    fs::path dir_, record_;
};
} // namespace

TEST_F(Launch, StartsTheToolDetachedInItsFolderWithItsWordsAndNoneOfOurDescriptors) {
    // With this descriptor left open across exec, the expected count of 3 still holds only if the
    // launch closes every descriptor above the standard three.
    const int leaked = open("/dev/null", O_RDONLY); // not close-on-exec: must not reach the tool
    ASSERT_GE(leaked, 0);
    const std::string line = std::string("\"") + TOOL_RECORDER + "\" one \"two words\" $HOME;x";
    // The folder is given with a backslash before "work dir", and the expected cwd uses the native
    // separator. "$HOME;x" arrives as one literal word. A result of 0 comes back while the tool is
    // still running.
    EXPECT_EQ(LaunchTool(dir_.string() + "\\work dir", line), 0);
    close(leaked);
    // The tool is still waiting for its release file: nothing waited for it.
    EXPECT_EQ(WaitForRecord(), "cwd " + (dir_ / "work dir").string() +
                                   "\nsession-leader 1\ndescriptors 3\n"
                                   "arg one\narg two words\narg $HOME;x\n");
}

TEST_F(Launch, WithoutAFolderTheToolRunsWhereWeRun) {
    EXPECT_EQ(LaunchTool("", TOOL_RECORDER), 0);
    // Only the "cwd " line is compared, by taking a prefix of exactly its length.
    EXPECT_EQ(WaitForRecord().substr(0, 4 + CurrentDirectory().size()), "cwd " + CurrentDirectory());
}

TEST_F(Launch, ReportsWhatCannotBeStarted) {
    // A missing file, a name found on no path, an empty line and a missing working folder each
    // give 1.
    EXPECT_EQ(LaunchTool("", (dir_ / "no-such-tool").string()), 1);
    EXPECT_EQ(LaunchTool("", "no-such-tool-on-any-path"), 1);
    EXPECT_EQ(LaunchTool("", ""), 1);
    EXPECT_EQ(LaunchTool((dir_ / "no-such-folder").string(), TOOL_RECORDER), 1);
}
