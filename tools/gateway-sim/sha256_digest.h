#pragma once
// SHA-256 of a byte stream, from OpenSSL's libcrypto (EVP).
#include <cstddef>
#include <cstdint>
#include <string>

struct evp_md_ctx_st;

class Sha256Digest {
public:
    Sha256Digest();
    ~Sha256Digest();
    Sha256Digest(const Sha256Digest&) = delete;
    Sha256Digest& operator=(const Sha256Digest&) = delete;

    void Update(const uint8_t* data, size_t size);
    // Lower-case hex of the digest; the object is spent afterwards.
    std::string HexDigest();

private:
    evp_md_ctx_st* m_ctx;
};
