#include "tools/gateway-sim/load_command.h"

#include <arpa/inet.h>

#include <sstream>
#include <vector>

namespace {

constexpr std::string_view kScheme = "tftp://";
// A read request must fit in 512 bytes with its mode and options.
constexpr size_t kMaxName = 255;

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    // Words are split on whitespace, so extra spaces are accepted, but any fourth word fails the
    // usage check.
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

} // namespace

std::optional<LoadTarget> ParseLoadCommand(const std::string& line, std::string& error) {
    std::vector<std::string> words = Words(line);
    if (words.size() != 3 || words[0] != "load" || words[1] != "-u" || !words[2].starts_with(kScheme)) {
        error = "usage: load -u tftp://ADDR/NAME";
        return std::nullopt;
    }
    LoadTarget target;
    target.url = words[2];
    std::string rest = target.url.substr(kScheme.size());
    size_t slash = rest.find('/');
    if (slash == std::string::npos || slash + 1 == rest.size()) {
        error = "no file name in " + target.url;
        return std::nullopt;
    }
    target.address = rest.substr(0, slash);
    target.name = rest.substr(slash + 1);
    in_addr addr{};
    // inet_pton with AF_INET accepts only a dotted-decimal IPv4 address, so host names are
    // refused.
    if (inet_pton(AF_INET, target.address.c_str(), &addr) != 1) {
        error = "not an IPv4 address: " + target.address;
        return std::nullopt;
    }
    // Names such as "a/", "a/." or "a/.." leave no base name and are refused.
    if (target.name.size() > kMaxName || SaveNameOf(target.name).empty()) {
        error = "bad file name";
        return std::nullopt;
    }
    return target;
}

std::string SaveNameOf(const std::string& name) {
    // "boot/fw.bin" gives "fw.bin", and a name without a slash is its own base.
    size_t slash = name.rfind('/');
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (base == "." || base == "..") return {};
    return base;
}
