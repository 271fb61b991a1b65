#pragma once
// The per-machine registry switches, kept as files: the value <name> of the key
// HKEY_LOCAL_MACHINE\Software\<key> is the file <RegistryRoot()>/<key>/<name>,
// and the file's bytes are the value's data.
#include <cstddef>
#include <optional>
#include <string>

// At most maxBytes of the value's data; nullopt when the key or value is missing
// or cannot be read.
std::optional<std::string> ReadMachineRegistryValue(const std::string& key, const std::string& name,
                                                    size_t maxBytes);

// The telnet trace switch (Software\Vorel, "TelnetTrace"): on when its data
// begins with the character "1".
bool IsTelnetTraceOn();
