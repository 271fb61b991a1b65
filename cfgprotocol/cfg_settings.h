#pragma once
// What the command channel knows of the gateway's telnet shell, read afresh
// from the configuration file for every procedure.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "cfgprotocol/cfg_result.h"

struct CfgSettings {
    int32_t routerType = -1; // index into routerTypeNames
    std::string ipAddress;   // dotted IPv4 address or host name
    int32_t port = 23;
    std::string loginPattern;    // empty: the gateway asks for no user name
    std::string passwordPattern; // empty: the gateway asks for no password
    std::string login;
    std::string password;
    std::string promptPattern;
    std::string cmdAcknoledge; // empty: no acknowledgement of a load command is awaited
    int32_t exitKey = 0;       // kept with the others; no step uses it
    int32_t enterKey = 0;      // low 8 bits appended to every line; 0 appends nothing
};

// Known router types, ended by an empty entry.
inline constexpr std::array<const char*, 2> routerTypeNames = {"Vund7710", ""};

// Buffer sizes of the values; the reader is given one byte less, so the
// longest value kept is 254 characters.
inline constexpr size_t kRouterTypeBufferSize = 256;
inline constexpr size_t kFirmwareNameBufferSize = 256;

// Looks "RouterType" "Name" up in routerTypeNames, letter case ignored.
// Ok with the index stored, else InvalidRouterType with the record unchanged.
CfgResult CheckRouterType(const std::string& configPath, CfgSettings& settings);

// Reads the ten "Telnet" keys into the record; missing keys keep their defaults.
void ReadTelnetSettings(const std::string& configPath, CfgSettings& settings);

// "Firmware" "Name", the file the gateway is told to fetch.
std::string ReadFirmwareName(const std::string& configPath);
