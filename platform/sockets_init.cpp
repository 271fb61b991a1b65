#include "platform/sockets_init.h"

#include <csignal>

namespace {
std::function<bool()>& InitOverride() {
    static std::function<bool()> init;
    return init;
}
} // namespace

bool AfxSocketInit() {
    if (InitOverride()) return InitOverride()();
    // A send on a connection the peer has closed must come back as an error.
    return std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
}

void SetSocketInitForTests(std::function<bool()> init) {
    InitOverride() = std::move(init);
}
