#pragma once
// The older tool that takes over gateways too old for this program, as the
// configuration file names it.
#include <string>

struct ToolCommand {
    std::string program;          // "TavrinV1" as written: what the user is told to use
    std::string commandLine;      // what is started
    std::string workingDirectory; // "" to run where this program runs
};

// Reads "MISC" "TavrinV1" and "TavrinV1_directory" from "<currentDirectory>\Dranel.ini".
// With a folder, the command line is "<folder>\<program>" run in that folder;
// without, the program alone.
ToolCommand ReadToolCommand(const std::string& currentDirectory);
