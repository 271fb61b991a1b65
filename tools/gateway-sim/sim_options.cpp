/*
 * Turns the command line into SimOptions by looking up each argument in two tables. Value options
 * have setters that parse and range-check the text; flags take no value. The same tables produce
 * the usage text, so the help lists exactly what the parser accepts. Parsing stops at the first
 * error or at --help, and a later option overrides an earlier one of the same name.
 */
#include "tools/gateway-sim/sim_options.h"

#include <arpa/inet.h>

#include <charconv>
#include <functional>

namespace {

// Accepts only an optional minus sign and decimal digits spanning the whole text, within [min,
// max]. So "12x", " 12" and "+12" fail, and for --port "70000" fails the bound.
bool ParseNumber(const std::string& text, long min, long max, long& out) {
    long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max) return false;
    out = value;
    return true;
}

using Setter = std::function<bool(SimOptions&, const std::string&)>;

struct ValueOption {
    const char* name;
    Setter set;
    const char* help;
};

template <typename T> Setter Number(T SimOptions::*field, long min, long max) {
    return [field, min, max](SimOptions& o, const std::string& v) {
        long n = 0;
        if (!ParseNumber(v, min, max, n)) return false;
        // The bounds given for each field in the table fit its type, so the cast keeps the value.
        o.*field = static_cast<T>(n);
        return true;
    };
}

Setter Text(std::string SimOptions::*field) {
    return [field](SimOptions& o, const std::string& v) {
        o.*field = v;
        return true;
    };
}

Setter Millis(std::chrono::milliseconds SimOptions::*field) {
    return [field](SimOptions& o, const std::string& v) {
        long n = 0;
        // Takes milliseconds from 1 to 600000, so a zero wait, or one over ten minutes, is
        // refused.
        if (!ParseNumber(v, 1, 600000, n)) return false;
        o.*field = std::chrono::milliseconds(n);
        return true;
    };
}

Setter Ipv4(std::string SimOptions::*field) {
    return [field](SimOptions& o, const std::string& v) {
        in_addr a{};
        if (inet_pton(AF_INET, v.c_str(), &a) != 1) return false;
        o.*field = v;
        return true;
    };
}

Setter BlockSize() {
    return [](SimOptions& o, const std::string& v) {
        // Accepts 0, or 8 through 65464; for example, 7 and 65465 are both refused.
        long n = 0;
        // RFC 2348 range; 0 turns the option off.
        if (!ParseNumber(v, 0, 65464, n) || (n != 0 && n < 8)) return false;
        o.blksize = static_cast<uint16_t>(n);
        return true;
    };
}

const ValueOption kValueOptions[] = {
    {"--port", Number(&SimOptions::port, 0, 65535), "telnet port (0: pick a free one)"},
    {"--bind", Ipv4(&SimOptions::bind), "loopback or local IPv4 address to listen on"},
    {"--login", Text(&SimOptions::login), "user name (empty: none asked)"},
    {"--password", Text(&SimOptions::password), "password (empty: none asked)"},
    {"--login-prompt", Text(&SimOptions::loginPrompt), "text that asks for the user name"},
    {"--password-prompt", Text(&SimOptions::passwordPrompt), "text that asks for the password"},
    {"--prompt", Text(&SimOptions::prompt), "shell prompt"},
    {"--ack", Text(&SimOptions::ack), "line printed when home or load is accepted (empty: none)"},
    {"--version-line", Text(&SimOptions::versionLine), "answer to the version command"},
    {"--tftp-port", Number(&SimOptions::tftpPort, 1, 65535), "UDP port of the TFTP server to fetch from"},
    {"--blksize", BlockSize(), "TFTP block size to ask for (0: ask none)"},
    {"--save-dir", Text(&SimOptions::saveDir), "folder for fetched files (default: checked, not kept)"},
    {"--tftp-timeout-ms", Millis(&SimOptions::tftpTimeout), "wait before the last packet is repeated"},
    {"--tftp-retries", Number(&SimOptions::tftpRetries, 0, 100), "repeats before a fetch gives up"},
    {"--negotiation-wait-ms", Millis(&SimOptions::negotiationWait),
     "longest wait for the client's option answers before the login prompt"},
};

struct FlagOption {
    const char* name;
    void (*set)(SimOptions&);
    const char* help;
};

const FlagOption kFlagOptions[] = {
    {"--once", [](SimOptions& o) { o.once = true; }, "exit when the first load has ended"},
    {"--no-tsize", [](SimOptions& o) { o.askTsize = false; }, "do not ask the transfer size"},
};

const ValueOption* FindValueOption(const std::string& name) {
    for (const ValueOption& opt : kValueOptions) {
        if (name == opt.name) return &opt;
    }
    return nullptr;
}

const FlagOption* FindFlagOption(const std::string& name) {
    for (const FlagOption& opt : kFlagOptions) {
        if (name == opt.name) return &opt;
    }
    return nullptr;
}

} // namespace

// Defaults come from the initialisers of SimOptions, and no check here spans two options; --bind,
// for instance, is checked only as IPv4 text.
ParsedOptions ParseSimOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    SimOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Only arguments that start with -- split at the first '='. So --prompt=a=b sets the
        // prompt to a=b, while -h=1 stays one unknown name.
        if (size_t eq = name.find('='); eq != std::string::npos && name.starts_with("--")) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        if (name == "--help" || name == "-h") {
            parsed.helpAsked = true;
            return parsed;
        }
        // A flag given with =value falls through to the value table, where it is unknown, so
        // --once=1 is refused.
        if (const FlagOption* flag = FindFlagOption(name); flag && !value) {
            flag->set(options);
            continue;
        }
        const ValueOption* opt = FindValueOption(name);
        if (!opt) {
            parsed.error = "unknown option " + args[i];
            return parsed;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                parsed.error = name + " needs a value";
                return parsed;
            }
            // The next argument is taken as the value even if it starts with --, so --login --once
            // sets the login to --once.
            value = args[++i];
        }
        // Text options accept an empty value, so --login= makes the shell ask for no user name.
        if (!opt->set(options, *value)) {
            parsed.error = "bad value for " + name + ": " + *value;
            return parsed;
        }
    }
    parsed.options = options;
    return parsed;
}

// Lists value options first and then flags, one line per table entry.
std::string SimUsage() {
    std::string text = "usage: gateway-sim [options]\n";
    for (const ValueOption& opt : kValueOptions) {
        text += "  " + std::string(opt.name) + " VALUE\t" + opt.help + "\n";
    }
    for (const FlagOption& opt : kFlagOptions) {
        text += "  " + std::string(opt.name) + "\t" + opt.help + "\n";
    }
    return text;
}
