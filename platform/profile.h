#pragma once
// Private-profile (INI) files, read the way Windows reads them, because the
// configuration file is shared with users of the Windows tool and must mean the
// same here: section and key names are case-blind, the first matching section
// and the first matching key in it win, blanks around names and values are
// dropped, one pair of surrounding quotes is removed, a missing key gives the
// default, and a value is cut to its buffer.
//
// Paths arrive in Windows form (".\Dranel.ini"): "\" is a path separator.
#include <cstddef>
#include <string>

// The value of [section] key, cut to bufferSize-1 characters (bufferSize 0
// gives ""). A missing file, section or key, or a key line without "=", gives
// defaultValue without its trailing blanks, cut the same way.
std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, size_t bufferSize,
                                    const std::string& path);

// The value of [section] key as an integer: leading blanks, an optional sign,
// then "0x" (hex), "0o" (octal), "0b" (binary) or decimal digits up to the first
// other character; no digits give 0, a missing or empty value gives
// defaultValue. Overflow wraps at 32 bits, as the Windows reader does.
int GetPrivateProfileInt(const std::string& section, const std::string& key, int defaultValue,
                         const std::string& path);

// A Windows-form path with "\" turned into "/".
std::string NativeProfilePath(const std::string& path);

// Whether the profile can be opened for reading as a file (a folder cannot).
bool CanOpenProfile(const std::string& path);
