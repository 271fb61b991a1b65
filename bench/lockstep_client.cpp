// A lock-step TFTP client for measuring servers: one read request with
// "blksize", every block acknowledged as it arrives, the time from the request
// to the final block printed in MB/s. Speaks to 127.0.0.1 only.
//
//   tftp_lockstep_client PORT FILE BLKSIZE [RUNS]
//   tftp_lockstep_client --free-port     (a UDP port of 127.0.0.1 free just now)
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {
// bytes counts only accepted payload; ok is set only when a short final block arrives.
struct Result {
    bool ok = false;
    size_t bytes = 0;
    double seconds = 0;
};

// Two bytes, high byte first; bits above 16 are dropped.
void PutWord(std::string& s, unsigned v) {
    s += static_cast<char>((v >> 8) & 0xff);
    s += static_cast<char>(v & 0xff);
}

std::string Ack(unsigned block) {
    std::string s;
    PutWord(s, 4);
    PutWord(s, block);
    return s;
}

// Each receive waits at most one second. silences is never reset, so the sixth time-out of the
// whole fetch ends it, even if packets arrived in between.
Result FetchOnce(unsigned port, const std::string& file, unsigned blockSize) {
    Result result;
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    timeval wait{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string request;
    PutWord(request, 1);
    // Opcode 1, then the file name, "octet", "blksize" and its value, each ended by a NUL.
    request += file + '\0' + "octet" + '\0' + "blksize" + '\0' + std::to_string(blockSize) + '\0';
    std::string buffer(65536, '\0');
    const auto start = std::chrono::steady_clock::now();
    sendto(fd, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&server), sizeof server);
    sockaddr_in peer{};
    std::string last = request;
    bool toPeer = false;
    unsigned expected = 1;
    int silences = 0;
    for (;;) {
        socklen_t len = sizeof peer;
        const ssize_t n =
            recvfrom(fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&peer), &len);
        if (n < 0) {
            if (++silences > 5) break;
            // Until the first reply, resends go to PORT; after it, they go to the address the
            // reply came from.
            const sockaddr_in& to = toPeer ? peer : server;
            sendto(fd, last.data(), last.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
            continue;
        }
        // Too short for a header: ignored, and not counted as a silence.
        if (n < 4) continue;
        const unsigned opcode = static_cast<unsigned char>(buffer[1]);
        const unsigned block =
            static_cast<unsigned char>(buffer[2]) << 8 | static_cast<unsigned char>(buffer[3]);
        toPeer = true;
        // An OACK (6) is answered with ACK 0, which accepts the options.
        if (opcode == 6) {
            last = Ack(0);
        } else if (opcode == 3 && block == (expected & 0xffff)) {
            result.bytes += static_cast<size_t>(n) - 4;
            ++expected;
            last = Ack(block);
            // A payload shorter than blockSize is the last one, including an empty block after a
            // file of exact multiples; its ACK is sent once.
            if (static_cast<size_t>(n) - 4 < blockSize) {
                sendto(fd, last.data(), last.size(), 0, reinterpret_cast<sockaddr*>(&peer), sizeof peer);
                result.ok = true;
                break;
            }
        } else if (opcode == 5) {
            // The message starts after the opcode and error code, at byte 4.
            std::fprintf(stderr, "server error: %s\n", buffer.c_str() + 4);
            break;
        } else {
            continue; // a repeat; our last ACK stands
        }
        sendto(fd, last.data(), last.size(), 0, reinterpret_cast<sockaddr*>(&peer), sizeof peer);
    }
    // Measured from just before the request, for failed fetches too.
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    close(fd);
    return result;
}
} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--free-port") {
        // Binds port 0 on loopback and prints the port the system picked; the socket closes at
        // once, so the port is free only at that moment.
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof local;
        if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) != 0)
            return 1;
        std::printf("%u\n", ntohs(local.sin_port));
        close(fd);
        return 0;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s PORT FILE BLKSIZE [RUNS]\n", argv[0]);
        return 2;
    }
    // atoi gives 0 for an argument that is not a number.
    const auto port = static_cast<unsigned>(std::atoi(argv[1]));
    const auto blockSize = static_cast<unsigned>(std::atoi(argv[3]));
    const int runs = argc > 4 ? std::atoi(argv[4]) : 1;
    for (int i = 0; i < runs; ++i) {
        const Result r = FetchOnce(port, argv[2], blockSize);
        if (!r.ok) {
            std::fprintf(stderr, "fetch failed after %zu bytes\n", r.bytes);
            return 1;
        }
        // Rate in units of 10^6 bytes: 10,000,000 bytes in 2 s prints 5.00.
        std::printf("%.2f\n", static_cast<double>(r.bytes) / r.seconds / 1e6);
        // Let the server finish the transfer before the next request comes.
        usleep(20000);
    }
    return 0;
}
