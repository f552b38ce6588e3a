#include "install/SetupIntegrity.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>

#include "install/PayloadDigests.h"
#include "install/PayloadInflater.h"
#include "install/PayloadManifest.h"
#include "install/PayloadResource.h"
#include "install/UniqueHandle.h"

namespace {

constexpr wchar_t kProgramPart[] = L"the program itself (its code, language tables, pictures, payload list or manifest)";

struct Range {
    ULONGLONG offset;
    DWORD size;
};

// The parts of the file the digest covers: its headers, read from the file itself.
struct FileLayout {
    ULONGLONG end = 0;     // end of the last section's bytes
    Range skipped[3] = {};  // checksum, certificate table entry, digest field; in file order
};

bool ReadAt(HANDLE file, ULONGLONG offset, void *buffer, DWORD size)
{
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    return ReadFile(file, buffer, size, &read, &at) && read == size;
}

// The file offset of an address of the image, by the file's section table.
bool FileOffsetOf(const IMAGE_SECTION_HEADER *sections, WORD count, DWORD rva, ULONGLONG &offset)
{
    for (WORD i = 0; i < count; ++i) {
        const IMAGE_SECTION_HEADER &s = sections[i];
        if (rva >= s.VirtualAddress && rva - s.VirtualAddress < s.SizeOfRawData) {
            offset = static_cast<ULONGLONG>(s.PointerToRawData) + (rva - s.VirtualAddress);
            return true;
        }
    }
    return false;
}

bool ReadLayout(HANDLE file, DWORD digestRva, FileLayout &layout)
{
    constexpr DWORD kHeaderBytes = 4096;
    auto header = std::make_unique<BYTE[]>(kHeaderBytes);
    if (!ReadAt(file, 0, header.get(), kHeaderBytes))
        return false;
    IMAGE_DOS_HEADER dos;
    std::memcpy(&dos, header.get(), sizeof dos);
    const auto pe = static_cast<DWORD>(dos.e_lfanew);
    if (dos.e_magic != IMAGE_DOS_SIGNATURE || pe > kHeaderBytes - sizeof(IMAGE_NT_HEADERS64))
        return false;
    IMAGE_FILE_HEADER fileHeader;
    std::memcpy(&fileHeader, header.get() + pe + 4, sizeof fileHeader);
    const DWORD optional = pe + 4 + sizeof(IMAGE_FILE_HEADER);
    WORD magic = 0;
    std::memcpy(&magic, header.get() + optional, sizeof magic);
    const DWORD directories = optional + (magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC
                                              ? offsetof(IMAGE_OPTIONAL_HEADER64, DataDirectory)
                                              : offsetof(IMAGE_OPTIONAL_HEADER32, DataDirectory));
    const DWORD sectionTable = optional + fileHeader.SizeOfOptionalHeader;
    if (sectionTable + fileHeader.NumberOfSections * sizeof(IMAGE_SECTION_HEADER) > kHeaderBytes)
        return false;
    const auto *sections = reinterpret_cast<const IMAGE_SECTION_HEADER *>(header.get() + sectionTable);
    DWORD headersSize = 0;
    std::memcpy(&headersSize, header.get() + optional + offsetof(IMAGE_OPTIONAL_HEADER32, SizeOfHeaders),
                sizeof headersSize);
    layout.end = headersSize;
    for (WORD i = 0; i < fileHeader.NumberOfSections; ++i)
        if (sections[i].SizeOfRawData)
            layout.end = std::max<ULONGLONG>(layout.end, static_cast<ULONGLONG>(sections[i].PointerToRawData) +
                                                             sections[i].SizeOfRawData);
    ULONGLONG digestAt = 0;
    if (!FileOffsetOf(sections, fileHeader.NumberOfSections, digestRva, digestAt))
        return false;
    layout.skipped[0] = {optional + offsetof(IMAGE_OPTIONAL_HEADER32, CheckSum), sizeof(DWORD)};
    layout.skipped[1] = {directories + IMAGE_DIRECTORY_ENTRY_SECURITY * sizeof(IMAGE_DATA_DIRECTORY),
                         sizeof(IMAGE_DATA_DIRECTORY)};
    layout.skipped[2] = {digestAt, sizeof(Sha256Digest)};
    std::sort(std::begin(layout.skipped), std::end(layout.skipped),
              [](const Range &a, const Range &b) { return a.offset < b.offset; });
    return digestAt + sizeof(Sha256Digest) <= layout.end;
}

// Adds the file's bytes from..to to the hash; false when they cannot all be read (cut short).
bool HashFileRange(HANDLE file, ULONGLONG from, ULONGLONG to, BYTE *buffer, DWORD bufferSize, Sha256 &hash)
{
    while (from < to) {
        const DWORD size = static_cast<DWORD>(std::min<ULONGLONG>(bufferSize, to - from));
        if (!ReadAt(file, from, buffer, size))
            return false;
        hash.Add(buffer, size);
        from += size;
    }
    return true;
}

bool ProgramMatches(HMODULE module, const std::wstring &path)
{
    const Sha256Digest *recorded = RecordedProgramDigest(module);
    if (!recorded)
        return false;
    // A module loaded as an image resource has its lowest bits set; its image starts below.
    const auto base = reinterpret_cast<ULONG_PTR>(module) & ~static_cast<ULONG_PTR>(3);
    const auto digestRva = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(recorded) - base);
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    FileLayout layout;
    if (!file || !ReadLayout(file.get(), digestRva, layout))
        return false;
    auto buffer = std::make_unique<BYTE[]>(PayloadInflater::kPieceSize);
    Sha256 hash;
    ULONGLONG at = 0;
    for (const Range &skip : layout.skipped) {
        if (!HashFileRange(file.get(), at, skip.offset, buffer.get(), PayloadInflater::kPieceSize, hash))
            return false;
        at = skip.offset + skip.size;
    }
    if (!HashFileRange(file.get(), at, layout.end, buffer.get(), PayloadInflater::kPieceSize, hash))
        return false;
    Sha256Digest inFile = {};  // the digest as the file holds it, not as the image was mapped
    return ReadAt(file.get(), layout.skipped[2].offset, inFile.data(), static_cast<DWORD>(inFile.size())) &&
           hash.Finish() == inFile && inFile == *recorded;
}

}  // namespace

SetupDamage CheckSetupFile(HMODULE module, const std::wstring &file)
{
    // The seal covers everything, the compressed payload and its records included: one pass.
    if (ProgramMatches(module, file))
        return {};
    // Damaged: which part, for the log. A payload file whose bytes are not the recorded ones is
    // named; anything else is the program itself.
    PayloadList payload;
    BuildPayloadManifest();
    DerivePayloadList(payload);
    for (const PayloadEntry &entry : payload) {
        const PayloadResource compressed(module, entry.resourceId);
        const std::optional<PayloadRecord> record = RecordedPayload(module, entry.resourceId);
        if (!compressed || !record || !PayloadInflater(compressed.data(), compressed.size()).Matches(*record))
            return {L"the payload file " + entry.relativePath};
    }
    return {kProgramPart};
}

std::wstring OwnProgramFile()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);  // cut short: the name is longer
    }
}
