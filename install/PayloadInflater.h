// A payload file's bytes as installed, inflated from its compressed resource a piece at a time:
// memory stays the same whatever the file's size. Every piece is counted and hashed as it
// comes out, so that the file can be checked against what the build recorded.
#pragma once
#include <windows.h>
#include <zlib.h>

#include <memory>

#include "install/PayloadDigests.h"
#include "install/Sha256.h"

class PayloadInflater {
public:
    static constexpr DWORD kPieceSize = 64 * 1024;

    PayloadInflater(const void *compressed, DWORD size);
    ~PayloadInflater();
    PayloadInflater(const PayloadInflater &) = delete;
    PayloadInflater &operator=(const PayloadInflater &) = delete;

    // The next piece (1 to kPieceSize bytes, valid until the next call); false once the data
    // has ended, whole or damaged.
    bool Next(const BYTE *&piece, DWORD &size);

    // Reads to the end and says whether the bytes are the ones recorded: the compressed data
    // was whole (its own check included) and the bytes have the recorded size and digest.
    bool Matches(const PayloadRecord &record);

private:
    z_stream m_stream = {};
    bool m_open = false;
    bool m_ended = false;   // no more pieces
    bool m_whole = false;   // the compressed data ended as it should, with nothing after it
    ULONGLONG m_total = 0;
    Sha256 m_hash;
    std::unique_ptr<BYTE[]> m_piece;
};
