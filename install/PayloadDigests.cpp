/*
 * Reads the size and digest records from the module's digest resource. DigestResource finds the
 * data and checks that its fixed header is complete; the two public functions then pick out one
 * payload record or the whole file's digest.
 */
#include "install/PayloadDigests.h"

#include <cstring>

#include "install/PayloadManifest.h"

namespace {

// Layout of the resource (scripts/pack-payload.py): a 16-byte marker, the whole file's
// digest, the number of payload files, then per file its size and digest.
constexpr DWORD kMarkerSize = 16;
constexpr DWORD kCountAt = kMarkerSize + sizeof(Sha256Digest);
constexpr DWORD kRecordsAt = kCountAt + sizeof(DWORD);
// With 32-byte digests, the count is at 48, the records start at 52 and each takes 40 bytes.
constexpr DWORD kRecordSize = sizeof(ULONGLONG) + sizeof(Sha256Digest);

const BYTE *DigestResource(HMODULE module, DWORD &size)
{
    size = 0;
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), L"SHA256");
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;  // never freed: part of the image
    const auto *data = loaded ? static_cast<const BYTE *>(LockResource(loaded)) : nullptr;
    if (data)
        size = SizeofResource(module, found);
    return size >= kRecordsAt ? data : nullptr;
}

}  // namespace

std::optional<PayloadRecord> RecordedPayload(HMODULE module, int resourceId)
{
    DWORD size = 0;
    const BYTE *data = DigestResource(module, size);
    if (!data)
        return std::nullopt;
    DWORD count = 0;
    std::memcpy(&count, data + kCountAt, sizeof count);
    const int position = resourceId - kPayloadFirstResourceId;
    // The record must lie within both the stated count and the real size. Resource 10013 is
    // position 13 and ends at 52 + 14 * 40 = 612. The 64-bit sum cannot wrap.
    if (position < 0 || static_cast<DWORD>(position) >= count ||
        kRecordsAt + (static_cast<ULONGLONG>(position) + 1) * kRecordSize > size)
        return std::nullopt;
    const BYTE *at = data + kRecordsAt + position * kRecordSize;
    PayloadRecord record;
    // Copied bytewise, because offset 52 is not a multiple of 8.
    std::memcpy(&record.size, at, sizeof record.size);
    std::memcpy(record.digest.data(), at + sizeof record.size, record.digest.size());
    return record;
}

const Sha256Digest *RecordedProgramDigest(HMODULE module)
{
    DWORD size = 0;
    const BYTE *data = DigestResource(module, size);
    return data ? reinterpret_cast<const Sha256Digest *>(data + kMarkerSize) : nullptr;
}
