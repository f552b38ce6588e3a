#include "install/PayloadInflater.h"

PayloadInflater::PayloadInflater(const void *compressed, DWORD size) : m_piece(new BYTE[kPieceSize])
{
    m_stream.next_in = static_cast<Bytef *>(const_cast<void *>(compressed));
    m_stream.avail_in = size;
    m_open = inflateInit(&m_stream) == Z_OK;
    m_ended = !m_open;
}

PayloadInflater::~PayloadInflater()
{
    if (m_open)
        inflateEnd(&m_stream);
}

bool PayloadInflater::Next(const BYTE *&piece, DWORD &size)
{
    while (!m_ended) {
        m_stream.next_out = m_piece.get();
        m_stream.avail_out = kPieceSize;
        const int result = inflate(&m_stream, Z_NO_FLUSH);
        size = kPieceSize - m_stream.avail_out;
        if (result == Z_STREAM_END) {
            m_ended = true;
            m_whole = m_stream.avail_in == 0;
        } else if (result != Z_OK) {
            m_ended = true;  // damaged, or cut short (no progress possible without more input)
            size = 0;
        }
        if (size) {
            m_total += size;
            m_hash.Add(m_piece.get(), size);
            piece = m_piece.get();
            return true;
        }
    }
    return false;
}

bool PayloadInflater::Matches(const PayloadRecord &record)
{
    const BYTE *piece = nullptr;
    DWORD size = 0;
    while (Next(piece, size)) {
    }
    return m_whole && m_total == record.size && m_hash.Finish() == record.digest;
}

// inflate refers to crc32 only for the gzip format, which a payload never is (the zlib format it
// has is checked with Adler-32). Defined here, it keeps zlib's 8 KB of CRC tables out of the
// program; it is the standard CRC-32 all the same, bit by bit, should it ever run.
extern "C" uLong ZEXPORT crc32(uLong crc, const Bytef *buf, uInt len)
{
    if (!buf)
        return 0;
    crc = ~crc & 0xFFFFFFFFul;
    while (len--) {
        crc ^= *buf++;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320ul & (0ul - (crc & 1)));
    }
    return crc ^ 0xFFFFFFFFul;
}
