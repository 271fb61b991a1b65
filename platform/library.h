#pragma once
// The maker's libraries are plain shared objects loaded at the moment of use.
// They are looked for in the executable's own folder first, so that the copies
// shipped beside the program win, then through the system's usual search
// (never the current folder, which the user's data lives in).
#include <string>

using LibraryHandle = void*;

// Loads fileName (a bare name such as "Holvik.so") from firstDirectory when a
// file of that name is there, else through the standard search. nullptr when
// it cannot be loaded.
LibraryHandle LoadLibraryFrom(const std::string& firstDirectory, const std::string& fileName);

// The same, first looking in the executable's own folder.
LibraryHandle LoadLibraryA(const std::string& fileName);

// Address of an exported symbol, nullptr when the library lacks it.
void* GetProcAddress(LibraryHandle library, const char* name);

void FreeLibrary(LibraryHandle library);
