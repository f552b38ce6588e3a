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
