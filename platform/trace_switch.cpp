/*
 * Reads registry values kept as files, and derives the telnet trace switch from one of them.
 */
#include "platform/trace_switch.h"

#include <fstream>

#include "platform/paths.h"

namespace {
// The data is read into a buffer of this size, as the registry read does.
constexpr size_t kTraceSwitchBufferSize = 256;
} // namespace

std::optional<std::string> ReadMachineRegistryValue(const std::string& key, const std::string& name,
                                                    size_t maxBytes) {
    std::ifstream in(RegistryRoot() + "/" + key + "/" + name, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data(maxBytes, '\0');
    in.read(data.data(), static_cast<std::streamsize>(maxBytes));
    // Reaching end of file before maxBytes is not an error; only bad() fails the read, and gcount
    // trims the buffer.
    if (in.bad()) return std::nullopt;
    data.resize(static_cast<size_t>(in.gcount()));
    return data;
}

bool IsTelnetTraceOn() {
    const auto data = ReadMachineRegistryValue("Vorel", "TelnetTrace", kTraceSwitchBufferSize);
    // Data "1\n" turns tracing on; an empty or missing value leaves it off.
    return data && !data->empty() && data->front() == '1';
}
