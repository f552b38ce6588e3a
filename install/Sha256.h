// SHA-256 by the system's own provider (BCrypt), fed a piece at a time.
#pragma once
#include <windows.h>
#include <bcrypt.h>

#include <array>
#include <cstddef>

using Sha256Digest = std::array<BYTE, 32>;

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void Add(const void *data, size_t size);
    // The digest of everything added; all zeros when the provider failed at any step, which
    // matches no recorded digest, so a check then fails rather than passes.
    Sha256Digest Finish();

private:
    BCRYPT_ALG_HANDLE m_algorithm = nullptr;
    BCRYPT_HASH_HANDLE m_hash = nullptr;
    bool m_failed = false;
};
