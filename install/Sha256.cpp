/*
 * Hashes bytes through BCrypt. One failure flag, set by any failed call, makes later Add calls do
 * nothing and Finish return zeros.
 */
#include "install/Sha256.h"

#include <algorithm>

Sha256::Sha256()
{
    m_failed = !BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&m_algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)) ||
               !BCRYPT_SUCCESS(BCryptCreateHash(m_algorithm, &m_hash, nullptr, 0, nullptr, 0, 0));
}

Sha256::~Sha256()
{
    // The hash is destroyed before the provider it was made from.
    if (m_hash)
        BCryptDestroyHash(m_hash);
    if (m_algorithm)
        BCryptCloseAlgorithmProvider(m_algorithm, 0);
}

void Sha256::Add(const void *data, size_t size)
{
    auto *bytes = static_cast<PUCHAR>(const_cast<void *>(data));
    while (size && !m_failed) {
        // BCryptHashData takes a 32-bit length, so larger input goes in pieces: 2.5 GiB as 1, 1
        // and 0.5.
        const ULONG piece = static_cast<ULONG>(std::min<size_t>(size, 1u << 30));
        m_failed = !BCRYPT_SUCCESS(BCryptHashData(m_hash, bytes, piece, 0));
        bytes += piece;
        size -= piece;
    }
}

Sha256Digest Sha256::Finish()
{
    Sha256Digest digest = {};
    if (m_failed || !BCRYPT_SUCCESS(BCryptFinishHash(m_hash, digest.data(), static_cast<ULONG>(digest.size()), 0)))
        digest.fill(0);
    m_failed = true;  // a hash is finished once
    return digest;
}
