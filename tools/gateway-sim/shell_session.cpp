/*
 * Drives one session as a state machine. It stays in Negotiating until the telnet codec settles or
 * the wait set by Open runs out, then moves through Login and Password as configured, then to
 * Shell, and finally to Closing on exit or after too many failed logins. Receive passes each byte
 * through the codec, which may append its own replies to m_out, and then on to the line assembler;
 * each finished line is dispatched by state. All output collects in m_out until the server calls
 * TakeOutput. Tick must be called at Deadline so that a silent client still gets the login prompt.
 */
#include "tools/gateway-sim/shell_session.h"

#include <utility>

namespace {

const char kCrLf[] = "\r\n";

// Only spaces delimit the word, so "  load -u x" gives "load".
std::string FirstWord(const std::string& line) {
    size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) return {};
    size_t end = line.find(' ', start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string Trimmed(const std::string& line) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) return {};
    size_t end = line.find_last_not_of(" \t");
    return line.substr(start, end - start + 1);
}

// What goes back to the terminal of a text the client typed: printable bytes only.
std::string Printable(const std::string& text) {
    std::string out;
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        out += (b >= 0x20 && b < 0x7f) ? c : '?';
    }
    return out;
}

} // namespace

ShellSession::ShellSession(const SimOptions& options, Report& report, LoadStarter startLoad)
    : m_options(options), m_report(report), m_startLoad(std::move(startLoad)) {}

std::string ShellSession::Open(Clock::time_point now) {
    m_negotiationEnd = now + m_options.negotiationWait;
    m_out += m_codec.Opening();
    return TakeOutput();
}

void ShellSession::Receive(const uint8_t* data, size_t size) {
    // Stops as soon as a byte closes the session, so the rest of the buffer is dropped.
    for (size_t i = 0; i < size && m_state != State::Closing; ++i) {
        std::optional<uint8_t> b = m_codec.Step(data[i], m_out);
        if (std::optional<std::string> name = m_codec.TakeTerminalType()) {
            m_report.Line("TERMINAL " + Report::Field(*name));
        }
        // Checked after every byte, so the prompt follows the very byte that completes
        // negotiation.
        if (m_state == State::Negotiating && m_codec.Settled()) StartLogin();
        // Anything typed before the login prompt has no one to read it.
        if (b && m_state != State::Negotiating) OnData(*b);
    }
}

void ShellSession::Tick(Clock::time_point now) {
    if (m_state == State::Negotiating && now >= m_negotiationEnd) StartLogin();
}

std::optional<ShellSession::Clock::time_point> ShellSession::Deadline() const {
    if (m_state == State::Negotiating) return m_negotiationEnd;
    return std::nullopt;
}

std::string ShellSession::TakeOutput() { return std::exchange(m_out, {}); }

void ShellSession::Notify(const std::string& message) {
    if (m_state != State::Shell) return;
    m_out += kCrLf;
    Print(message);
    ShowPrompt();
}

void ShellSession::OnData(uint8_t b) {
    // The password is never echoed, whatever the codec agreed.
    bool echo = m_codec.Echoing() && m_state != State::Password;
    switch (m_lines.Step(b)) {
    case LineAssembler::Event::Kept:
        if (echo) m_out.append(b == TelnetServerCodec::kIac ? 2 : 1, static_cast<char>(b)); // IAC doubled
        break;
    case LineAssembler::Event::LineEnd:
        // Without our echo the client shows its own line end, except at the
        // password, where we keep quiet and end the line for it.
        if (echo || m_state == State::Password) m_out += kCrLf;
        {
            std::string line = m_lines.Take();
            OnLine(line, m_lines.Overflowed());
        }
        break;
    case LineAssembler::Event::None: break;
    }
}

// Lines that arrive in Negotiating or Closing are ignored. An overlong line is refused only at the
// shell; at login and password it is used as taken.
void ShellSession::OnLine(const std::string& line, bool overflow) {
    switch (m_state) {
    case State::Login: OnUser(line); break;
    case State::Password: CheckCredentials(line); break;
    case State::Shell:
        if (overflow) {
            Print("Error: line too long");
            ShowPrompt();
        } else {
            OnCommand(line);
        }
        break;
    default: break;
    }
}

// With both login and password empty, the session goes straight to the shell. With only a password
// set, m_user stays empty and so matches the empty login.
void ShellSession::StartLogin() {
    m_user.clear();
    if (!m_options.login.empty()) {
        m_state = State::Login;
        m_out += m_options.loginPrompt;
    } else if (!m_options.password.empty()) {
        m_state = State::Password;
        m_out += m_options.passwordPrompt;
    } else {
        m_report.Line("LOGIN ok");
        m_state = State::Shell;
        ShowPrompt();
    }
}

void ShellSession::OnUser(const std::string& user) {
    m_user = user;
    if (m_options.password.empty()) {
        // With no password configured, the user name alone decides, because the empty string is
        // compared against the empty password.
        CheckCredentials({});
        return;
    }
    m_state = State::Password;
    m_out += m_options.passwordPrompt;
}

void ShellSession::CheckCredentials(const std::string& password) {
    if (m_user == m_options.login && password == m_options.password) {
        m_report.Line(m_user.empty() ? "LOGIN ok" : "LOGIN ok " + Report::Field(m_user));
        m_state = State::Shell;
        ShowPrompt();
        return;
    }
    m_report.Line(m_user.empty() ? "LOGIN failed" : "LOGIN failed " + Report::Field(m_user));
    Print("Login incorrect");
    // Failures count across attempts and are never reset: with kLoginAttempts at 3, the third
    // wrong login closes the session instead of prompting again.
    if (++m_failures >= kLoginAttempts) {
        m_state = State::Closing;
        return;
    }
    StartLogin();
}

void ShellSession::OnCommand(const std::string& line) {
    std::string command = Trimmed(line);
    if (command.empty()) {
        ShowPrompt();
        return;
    }
    m_report.Line("COMMAND " + Report::Text(command));
    using Handler = void (ShellSession::*)(const std::string&);
    struct Entry {
        const char* name;
        Handler run;
    };
    // Each handler receives the whole trimmed line; load parses its arguments from it.
    static const Entry kCommands[] = {
        {"version", &ShellSession::Version}, {"home", &ShellSession::Home}, {"load", &ShellSession::Load},
        {"exit", &ShellSession::Exit},       {"quit", &ShellSession::Exit}, {"logout", &ShellSession::Exit},
    };
    std::string word = FirstWord(command);
    for (const Entry& e : kCommands) {
        if (word == e.name) {
            (this->*e.run)(command);
            return;
        }
    }
    // The word is echoed with non-printable bytes shown as ?, so nothing typed can act as terminal
    // control.
    Print("Error: unknown command: " + Printable(word));
    ShowPrompt();
}

void ShellSession::Version(const std::string&) {
    Print(m_options.versionLine);
    ShowPrompt();
}

void ShellSession::Home(const std::string&) {
    if (!m_options.ack.empty()) Print(m_options.ack);
    ShowPrompt();
}

void ShellSession::Load(const std::string& line) {
    std::string error;
    std::optional<LoadTarget> target = ParseLoadCommand(line, error);
    // A parse error is reported as it is. Otherwise the starter's reply replaces it, and an empty
    // reply means the fetch is running.
    if (target) error = m_startLoad(*target);
    if (!error.empty()) {
        Print("Error: " + Printable(error));
        ShowPrompt();
        return;
    }
    // The prompt returns at once; the end of the load arrives later through Notify.
    Print("Loading " + Printable(target->url) + " ...");
    if (!m_options.ack.empty()) Print(m_options.ack);
    ShowPrompt();
}

void ShellSession::Exit(const std::string&) { m_state = State::Closing; }

void ShellSession::Print(const std::string& line) { m_out += line + kCrLf; }

void ShellSession::ShowPrompt() { m_out += m_options.prompt; }
