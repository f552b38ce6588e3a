/*
 * Copies a program into a test folder of its own, lets a test damage the copy and loads the result
 * for its resources. A test asks where a resource or text lies, changes the file there and only
 * then calls Load, which keeps the copy mapped until the object goes. Offsets of resources are
 * worked out from the original, so asking for them does not map the copy.
 */
#include "tests/support/ProgramCopy.h"

#include <fstream>
#include <iterator>

namespace {

std::string FileBytes(const std::wstring &path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

ProgramCopy::ProgramCopy(const std::wstring &original, const std::wstring &name) : m_original(original)
{
    const std::wstring folder = L"C:\\norq-tests\\" + name;
    CreateDirectoryW(L"C:\\norq-tests", nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
    // The piece taken from the original starts with its last backslash, so it joins the folder
    // without another one.
    m_path = folder + original.substr(original.find_last_of(L'\\'));
    CopyFileW(original.c_str(), m_path.c_str(), FALSE);
}

ProgramCopy::~ProgramCopy()
{
    // The image is released first, because Windows does not delete a file that is still mapped as
    // an image.
    if (m_module)
        FreeLibrary(m_module);
    DeleteFileW(m_path.c_str());
    RemoveDirectoryW(m_path.substr(0, m_path.find_last_of(L'\\')).c_str());
}

ULONGLONG ProgramCopy::ResourceOffset(const wchar_t *type, const wchar_t *name, DWORD *size) const
{
    HMODULE image = LoadLibraryExW(m_original.c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!image)
        return 0;
    ULONGLONG offset = 0;
    HRSRC found = FindResourceW(image, name, type);
    const void *data = found ? LockResource(LoadResource(image, found)) : nullptr;
    if (data) {
        // An image resource's handle has its lowest bits set; its image starts below.
        const auto base = reinterpret_cast<const BYTE *>(reinterpret_cast<ULONG_PTR>(image) & ~ULONG_PTR(3));
        const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
        const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
        const auto rva = static_cast<DWORD>(static_cast<const BYTE *>(data) - base);
        const IMAGE_SECTION_HEADER *section = IMAGE_FIRST_SECTION(nt);
        // Turns an address in the mapped image into a file offset. With a section at address
        // 0x3000 stored at 0x1C00, data at 0x3120 lies at 0x1D20 in the file. Testing the lower
        // bound first keeps the unsigned subtraction from wrapping.
        for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section)
            if (rva >= section->VirtualAddress && rva - section->VirtualAddress < section->SizeOfRawData)
                offset = section->PointerToRawData + (rva - section->VirtualAddress);
        if (size)
            *size = SizeofResource(image, found);
    }
    FreeLibrary(image);
    return offset;
}

ULONGLONG ProgramCopy::TextOffset(const std::wstring &text) const
{
    const std::string bytes = FileBytes(m_path);
    // The text's raw bytes without a terminator, low byte first: "ab" is sought as 61 00 62 00.
    const std::string wanted(reinterpret_cast<const char *>(text.data()), text.size() * sizeof(wchar_t));
    const size_t at = bytes.find(wanted);
    return at == std::string::npos ? 0 : at;
}

void ProgramCopy::InvertByte(ULONGLONG offset)
{
    std::fstream file(m_path.c_str(), std::ios::binary | std::ios::in | std::ios::out);
    file.seekg(static_cast<std::streamoff>(offset));
    const char byte = static_cast<char>(file.get());
    // Reading moved the position on by one, and a file stream must be repositioned between a read
    // and a write.
    file.seekp(static_cast<std::streamoff>(offset));
    file.put(static_cast<char>(~byte));
}

void ProgramCopy::CutTo(ULONGLONG size)
{
    HANDLE file = CreateFileW(m_path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(size);
    SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
    // The file ends where the pointer stands, so the pointer has to be moved first.
    SetEndOfFile(file);
    CloseHandle(file);
}

HMODULE ProgramCopy::Load()
{
    if (!m_module)
        m_module = LoadLibraryExW(m_path.c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    return m_module;
}
