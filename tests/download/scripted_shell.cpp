/*
 * A loopback test server standing in for a gateway's command shell. The constructor binds a
 * listener to a kernel-chosen port and then starts Serve on its own thread. Serve takes one
 * connection at a time and hands it to Converse, which reads bytes until a carriage return ends a
 * line. The destructor sets m_stop, which both loops see within one 20 ms poll, then joins the
 * thread and closes the listener.
 */
#include "scripted_shell.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

ScriptedShell::ScriptedShell(std::string versionAnswer, std::function<void()> beforeVersionAnswer)
    : m_versionAnswer(std::move(versionAnswer)), m_hook(std::move(beforeVersionAnswer)) {
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listener, 4) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    // The thread starts only after m_port is set, so Port() is settled once construction returns.
    m_thread = std::thread([this] { Serve(); });
}

ScriptedShell::~ScriptedShell() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_listener >= 0) close(m_listener);
}

void ScriptedShell::Serve() {
    while (!m_stop) {
        pollfd ready{m_listener, POLLIN, 0};
        if (poll(&ready, 1, 20) != 1) continue;
        const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        // The count goes up before the conversation, so Connections() already includes a
        // connection that is under way.
        ++m_connections;
        Converse(connection);
        close(connection);
    }
}

void ScriptedShell::Converse(int connection) {
    auto say = [connection](const std::string& text) {
        send(connection, text.data(), text.size(), MSG_NOSIGNAL);
    };
    say("gw>");
    std::string line;
    while (!m_stop) {
        pollfd ready{connection, POLLIN, 0};
        if (poll(&ready, 1, 20) != 1) continue;
        char byte;
        // A failed or zero-length read ends the conversation, and Serve then closes the
        // connection.
        if (recv(connection, &byte, 1, 0) != 1) return; // the other side is done
        // Only a carriage return ends a line. Every other byte, including a line feed, becomes
        // part of the line.
        if (byte != '\r') {
            line += byte;
            continue;
        }
        if (line == "version") {
            // The hook runs before anything of the answer is sent. The answer is the echoed
            // "version", then the test's line, then a fresh prompt.
            if (m_hook) m_hook();
            say("version\r\n" + m_versionAnswer + "\r\n");
        }
        say("gw>");
        line.clear();
    }
}
