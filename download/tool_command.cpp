#include "download/tool_command.h"

#include "platform/profile.h"

namespace {
constexpr size_t kValueBuffer = 255; // 254 characters kept, as every long text of the file
}

ToolCommand ReadToolCommand(const std::string& currentDirectory) {
    const std::string config = currentDirectory + "\\Dranel.ini";
    ToolCommand tool;
    tool.program = GetPrivateProfileString("MISC", "TavrinV1", "", kValueBuffer, config);
    const std::string folder =
        GetPrivateProfileString("MISC", "TavrinV1_directory", "", kValueBuffer, config);
    // Never cut: a shortened line could name another program than the one configured.
    if (folder.empty()) {
        tool.commandLine = tool.program;
    } else {
        tool.commandLine = folder + "\\" + tool.program;
        tool.workingDirectory = folder;
    }
    return tool;
}
