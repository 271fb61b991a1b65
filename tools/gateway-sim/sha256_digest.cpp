/*
 * Wraps an OpenSSL EVP context that is fed in pieces through Update and finalised once by
 * HexDigest.
 */
#include "tools/gateway-sim/sha256_digest.h"

#include <openssl/evp.h>

Sha256Digest::Sha256Digest() : m_ctx(EVP_MD_CTX_new()) { EVP_DigestInit_ex(m_ctx, EVP_sha256(), nullptr); }

Sha256Digest::~Sha256Digest() { EVP_MD_CTX_free(m_ctx); }

void Sha256Digest::Update(const uint8_t* data, size_t size) { EVP_DigestUpdate(m_ctx, data, size); }

// SHA-256 yields 32 bytes, so the result is 64 lower-case hex characters.
std::string Sha256Digest::HexDigest() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(m_ctx, digest, &size);
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned i = 0; i < size; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}
