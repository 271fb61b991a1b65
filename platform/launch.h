#pragma once
// Starting the older tool as a process of its own that outlives this one.
// The command line comes from the user's configuration file in the Windows
// form: it is split by the rules a Windows program's runtime uses, never by a
// shell, so nothing in it is expanded or interpreted.
#include <string>
#include <sys/types.h>
#include <vector>

// Words of a command line: the first one (the program) may be quoted and keeps
// its backslashes; the others follow the runtime's quote and backslash rules.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// The program and arguments to start for a command line, as this platform runs
// them: "\" in the program's path becomes "/", a relative path with a folder in
// it is taken from the current folder (the new process's own folder may differ),
// and a Windows program (".exe", ".com") goes through wine when wine is
// installed. Empty when there is nothing this platform can start.
std::vector<std::string> ToolArguments(const std::string& commandLine);

// Starts argv[0] (searched along PATH when it has no "/") in a new session,
// with this process's environment, its input and output on /dev/null and no
// other descriptor of ours, in workingDirectory unless that is empty. Nothing
// waits for it. The new process's id, or -1 when it could not be started.
pid_t SpawnDetached(const std::string& workingDirectory, const std::vector<std::string>& argv);

// 0 when the command line's program was started, 1 when it was not. The
// folder ("" for ours) may use "\" as its separator.
int LaunchTool(const std::string& workingDirectory, const std::string& commandLine);
