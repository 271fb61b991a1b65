// The gateway's TFTP client against a scripted server on 127.0.0.1.
#include "tftp_responder.h"
#include "tools/gateway-sim/tftp_fetch.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <random>

namespace {

// Seeded by the size, so each case gets its own but repeatable content.
std::string RandomBytes(size_t size) {
    std::mt19937 gen(static_cast<unsigned>(size));
    std::string s(size, '\0');
    for (char& c : s) c = static_cast<char>(gen());
    return s;
}

struct Fetched {
    TftpFetch::Outcome outcome;
    std::string bytes;
};

// Points the fetch at the responder on loopback with a 100 ms timeout and 3 retries; the sink
// appends each chunk to got.bytes and always returns true.
Fetched Fetch(TftpResponder& server, uint16_t blksize, bool askTsize = true) {
    TftpFetch::Settings settings;
    settings.server.sin_family = AF_INET;
    settings.server.sin_port = htons(server.Port());
    settings.server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    settings.name = "fw.bin";
    settings.blksize = blksize;
    settings.askTsize = askTsize;
    settings.timeout = std::chrono::milliseconds(100);
    settings.retries = 3;
    Fetched got;
    TftpFetch fetch(settings, [&](const uint8_t* data, size_t size) {
        got.bytes.append(reinterpret_cast<const char*>(data), size);
        return true;
    });
    got.outcome = fetch.Run();
    return got;
}

} // namespace

TEST(TftpFetch, AsksItsOptionsAndTakesTheWholeFile) {
    struct Case {
        const char* what;
        size_t size;
        uint16_t blksize;
        bool honourOptions;
        uint16_t blksizeInUse;
    };
    // For 2048 bytes in 1024-byte blocks, two full blocks are followed by an empty third; without
    // an acknowledged block size the transfer falls back to 512.
    const Case cases[] = {
        {"options acknowledged", 10000, 1428, true, 1428},
        {"exact multiple ends with an empty block", 2 * 1024, 1024, true, 1024},
        {"empty file", 0, 512, true, 512},
        {"server ignores options", 1500, 1428, false, 512},
        {"no block size asked", 1300, 0, true, 512},
    };
    for (const Case& c : cases) {
        ResponderScript script;
        script.content = RandomBytes(c.size);
        script.honourOptions = c.honourOptions;
        TftpResponder server(script);
        Fetched got = Fetch(server, c.blksize);
        EXPECT_TRUE(got.outcome.ok) << c.what << ": " << got.outcome.error;
        EXPECT_EQ(got.bytes, script.content) << c.what;
        EXPECT_EQ(got.outcome.bytes, c.size) << c.what;
        EXPECT_EQ(got.outcome.blksize, c.blksizeInUse) << c.what;
        auto options = server.RequestOptions();
        EXPECT_EQ(server.RequestedName(), "fw.bin");
        // tsize is asked in every case with the value 0, as Fetch leaves askTsize true; blksize
        // appears in the request only when it is non-zero.
        EXPECT_EQ(options["tsize"], "0") << c.what;
        EXPECT_EQ(options.count("blksize"), c.blksize ? 1u : 0u) << c.what;
    }
}

TEST(TftpFetch, RepeatsItsLastAckWhenTheServerGoesQuiet) {
    // The responder ignores the first matching ACK, so the client must repeat it after its
    // timeout; the repeat shows as a duplicate ACK.
    for (uint64_t lost : {0, 3}) { // the ACK of the OACK, then one of a data block
        ResponderScript script;
        script.content = RandomBytes(5000);
        script.ignoreFirstAckOf = lost;
        TftpResponder server(script);
        Fetched got = Fetch(server, 512);
        EXPECT_TRUE(got.outcome.ok) << got.outcome.error;
        EXPECT_EQ(got.bytes, script.content);
        EXPECT_GE(server.RepeatedAcks(), 1) << "lost ACK " << lost;
    }
}

TEST(TftpFetch, CountsBlocksPastTheSixteenBitNumber) {
    ResponderScript script;
    // The last block holds 3 bytes, fewer than 8, and so ends the transfer after block 65537.
    script.content = RandomBytes(8 * 65536 + 3); // 65537 blocks of 8 bytes: block 65536 travels as 0
    TftpResponder server(script);
    Fetched got = Fetch(server, 8);
    ASSERT_TRUE(got.outcome.ok) << got.outcome.error;
    EXPECT_EQ(got.outcome.bytes, script.content.size());
    EXPECT_TRUE(got.bytes == script.content);
}

TEST(TftpFetch, ReportsWhatWentWrong) {
    struct Case {
        const char* what;
        ResponderScript script;
        uint16_t blksize;
        const char* error;
    };
    ResponderScript notFound;
    notFound.errorCode = 1;
    notFound.errorText = "File not found";
    ResponderScript wrongSize;
    wrongSize.content = RandomBytes(3000);
    // The OACK announces 4000 bytes while only 3000 are sent.
    wrongSize.announcedTsize = 4000;
    ResponderScript biggerBlocks;
    biggerBlocks.content = RandomBytes(3000);
    biggerBlocks.announcedBlksize = 2048;
    // A copy of biggerBlocks whose OACK names 512 although no block size is asked at all.
    ResponderScript unaskedBlocks = biggerBlocks;
    unaskedBlocks.announcedBlksize = 512;
    // A block size above the one asked for, or any block size never asked for, is refused even
    // when it is 512.
    const Case cases[] = {
        {"server error", notFound, 512, "server error 1: File not found"},
        {"size differs from the announced one", wrongSize, 512, "size mismatch: got 3000 bytes, announced 4000"},
        {"block size above the one asked", biggerBlocks, 1024, "bad option answer: blksize=2048"},
        {"block size never asked", unaskedBlocks, 0, "bad option answer: blksize=512"},
    };
    for (const Case& c : cases) {
        TftpResponder server(c.script);
        Fetched got = Fetch(server, c.blksize);
        EXPECT_FALSE(got.outcome.ok) << c.what;
        EXPECT_EQ(got.outcome.error, c.error) << c.what;
    }
}

TEST(TftpFetch, GivesUpWhenNoServerAnswers) {
    // A bound UDP socket that never answers gives the fetch a server address that stays silent;
    // port 0 lets the kernel choose, and getsockname reads the port back.
    int silent = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    TftpFetch::Settings settings;
    settings.server.sin_family = AF_INET;
    settings.server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&settings.server), sizeof(settings.server)), 0);
    socklen_t len = sizeof(settings.server);
    getsockname(silent, reinterpret_cast<sockaddr*>(&settings.server), &len);
    settings.name = "fw.bin";
    settings.timeout = std::chrono::milliseconds(20);
    settings.retries = 2;
    TftpFetch fetch(settings, [](const uint8_t*, size_t) { return true; });
    TftpFetch::Outcome outcome = fetch.Run();
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, "no answer from server");
    int requests = 0;
    char buf[600];
    while (recv(silent, buf, sizeof(buf), MSG_DONTWAIT) > 0) ++requests;
    EXPECT_EQ(requests, 3); // the request and its two repeats
    close(silent);
}
