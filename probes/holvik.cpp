// Holvik.so: the address probe. No window of its own here, so the language and
// the program name it is given are not used.
#include "probes/gateway_finder.h"
#include "probes/probe_api.h"
#include "probes/text_field.h"

#include <arpa/inet.h>

namespace {

constexpr std::chrono::milliseconds kConnectWait{1500};
constexpr size_t kAddressOutSize = 16;

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t HolvikQuery(int32_t, const char*, const char* configPath,
                                                                     char* addressOut, int32_t) {
    if (!configPath || !addressOut) return kHolvikBadArguments;
    GatewaySearch search = GatewaySearchFor(configPath);
    if (!search.port) return kHolvikBadPort;
    std::optional<in_addr> gateway = FirstAccepting(search, kConnectWait);
    if (!gateway) return kHolvikNotFound;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &*gateway, text, sizeof(text));
    CopyToField(addressOut, kAddressOutSize, text);
    return kHolvikFound;
}
