#pragma once
// Places of this machine that the program relies on. Tests redirect them with
// the environment overrides named below (the only environment the program reads
// besides the locale).
#include <string>

// Folder that stands for the registry: TAVRIN_REGISTRY_ROOT, else "/etc".
// The trace switch is the file <root>/Vorel/TelnetTrace.
std::string RegistryRoot();

// Folder that stands for the Windows directory (home of the trace file):
// TAVRIN_STATE_DIR, else $XDG_STATE_HOME, else $HOME/.local/state.
std::string WindowsDirectory();

// Folder of the running executable ("" when it cannot be read).
std::string ExecutableDirectory();

// The process's current directory ("" when it cannot be read).
std::string CurrentDirectory();
