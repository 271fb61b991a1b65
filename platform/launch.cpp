/*
 * Turns a command line written the Windows way into an argument vector and starts it as a detached
 * process, with no shell. LaunchTool passes the line to ToolArguments, which splits it
 * (SplitProgram for the first word, SplitArgument for the rest), then either puts wine in front of
 * a Windows program or makes a native path absolute. SpawnDetached then starts the result in a new
 * session with only the standard descriptors, on /dev/null.
 */
#include "platform/launch.h"

#include "platform/paths.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace {
// Only space and tab separate words; other whitespace belongs to the word.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The program word: quotes switch quoting on and off and are dropped; a
// backslash is an ordinary character.
size_t SplitProgram(const std::string& line, size_t at, std::string& word) {
    // Quotes may open and close anywhere in the word: a"b c"d gives "ab cd", and "C:\Program
    // Files\x.exe" keeps its backslashes.
    bool quoted = false;
    for (; at < line.size(); ++at) {
        const char c = line[at];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && IsBlank(c)) {
            break;
        } else {
            word += c;
        }
    }
    return at;
}

// One argument: 2n backslashes before a quote give n backslashes and the quote
// switches quoting, 2n+1 give n and a literal quote; "" inside quotes is one
// literal quote; other backslashes are literal.
size_t SplitArgument(const std::string& line, size_t at, std::string& word) {
    bool quoted = false;
    while (at < line.size()) {
        // A run of backslashes means something only when a quote follows it, so the whole run is
        // counted first.
        size_t slashes = 0;
        while (at < line.size() && line[at] == '\\')
            ++slashes, ++at;
        if (at < line.size() && line[at] == '"') {
            word.append(slashes / 2, '\\');
            // Three backslashes then a quote give one backslash and a literal quote; two give one
            // backslash and the quote switches quoting.
            if (slashes % 2 == 1) {
                word += '"';
            } else if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
                word += '"';
                ++at;
            } else {
                quoted = !quoted;
            }
            ++at;
            continue;
        }
        // Backslashes not followed by a quote stay as written, so a\b stays a\b.
        word.append(slashes, '\\');
        // An unclosed quote runs the word to the end of the line, blanks included.
        if (at >= line.size() || (!quoted && IsBlank(line[at]))) break;
        word += line[at++];
    }
    return at;
}

bool EndsWithNoCase(const std::string& text, const std::string& tail) {
    if (text.size() < tail.size()) return false;
    // Only the text's characters are lowered, so tail must be given in lower case.
    return std::equal(
        tail.begin(), tail.end(), text.end() - static_cast<long>(tail.size()),
        [](char lower, char c) { return std::tolower(static_cast<unsigned char>(c)) == lower; });
}

bool IsWindowsProgram(const std::string& program) {
    return EndsWithNoCase(program, ".exe") || EndsWithNoCase(program, ".com");
}

bool IsOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    const std::string dirs = path;
    // The <= bound checks the entry after the last colon; empty entries are skipped, not read as
    // the current folder.
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

std::string NativeProgramPath(std::string program) {
    std::replace(program.begin(), program.end(), '\\', '/');
    // program is not empty here, as ToolArguments checks. bin\tool becomes <current
    // folder>/bin/tool now, because the child changes folder before exec; a bare name is left for
    // posix_spawnp's PATH search.
    if (program.find('/') != std::string::npos && program.front() != '/') {
        const std::string here = CurrentDirectory();
        if (!here.empty()) program = here + "/" + program;
    }
    return program;
}
} // namespace

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < commandLine.size() && IsBlank(commandLine[at]))
        ++at;
    // A line of blanks only gives no words.
    if (at == commandLine.size()) return words;
    words.emplace_back();
    at = SplitProgram(commandLine, at, words.back());
    for (;;) {
        while (at < commandLine.size() && IsBlank(commandLine[at]))
            ++at;
        if (at >= commandLine.size()) break;
        words.emplace_back();
        at = SplitArgument(commandLine, at, words.back());
    }
    return words;
}

std::vector<std::string> ToolArguments(const std::string& commandLine) {
    std::vector<std::string> words = SplitCommandLine(commandLine);
    // A line such as "" gives an empty program word, which nothing can start.
    if (words.empty() || words.front().empty()) return {};
    if (IsWindowsProgram(words.front())) {
        if (!IsOnPath("wine")) return {};
        // The Windows path is passed to wine unchanged, backslashes included.
        words.insert(words.begin(), "wine");
        return words;
    }
    words.front() = NativeProgramPath(words.front());
    return words;
}

pid_t SpawnDetached(const std::string& workingDirectory, const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty()) return -1;
    std::vector<char*> args;
    // posix_spawnp takes non-const pointers but does not change them; argv outlives the call.
    for (const std::string& word : argv)
        args.push_back(const_cast<char*>(word.c_str()));
    args.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_init(&actions);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    // The child starts with no signals blocked and every signal at its default action; SIGKILL and
    // SIGSTOP are removed because their action cannot be set.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // SETSID puts the child in a session of its own, apart from our terminal and process group.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Our sockets (the TFTP port among them) must not live on in the other tool.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (!workingDirectory.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());

    pid_t pid = -1;
    // posix_spawnp returns an error number instead of setting errno; any nonzero value counts as
    // not started.
    const int failed = posix_spawnp(&pid, args.front(), &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    return failed ? -1 : pid;
}

int LaunchTool(const std::string& workingDirectory, const std::string& commandLine) {
    const std::vector<std::string> argv = ToolArguments(commandLine);
    // The folder is written as the configuration file writes paths: "\" separates.
    std::string folder = workingDirectory;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    // A pid above 0 means started, giving 0; -1 gives 1.
    return SpawnDetached(folder, argv) > 0 ? 0 : 1;
}
