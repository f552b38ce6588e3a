/*
 * Derives a repeatable identifier by writing the adapters' address bytes as text, hashing that
 * text and widening the hexadecimal digest. ComputeClientId drives the chain, and the other
 * functions take their input as arguments, so each step can be run without real adapters. Any
 * change to the text's format or to the adapter order gives the machine a different identifier.
 */
#include "stats/ClientId.h"

#include <algorithm>
#include <cwchar>
#include <new>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "stats/Md5.h"

namespace {

constexpr ULONG kFirstAdapterBuffer = 648;  // one adapter record of the 32-bit program

std::string ToThreadAnsi(const std::wstring &text)
{
    // A zero length makes WideCharToMultiByte fail, so empty text is answered here.
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(size, '\0');
    WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                        nullptr);
    return out;
}

std::wstring FromThreadAnsi(const std::string &text)
{
    const int size = MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(size, L'\0');
    MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

}  // namespace

std::wstring AdapterSourceText(const IP_ADAPTER_INFO *first)
{
    std::wstring text;
    for (const IP_ADAPTER_INFO *adapter = first; adapter; adapter = adapter->Next) {
        // The cap keeps the loop inside the fixed Address array whatever length the record
        // reports.
        const UINT length = std::min<UINT>(adapter->AddressLength, MAX_ADAPTER_ADDRESS_LENGTH);
        for (UINT i = 0; i < length; ++i) {  // each byte in decimal: "[0]" to "[255]"
            const BYTE b = adapter->Address[i];
            text += L'[';
            if (b >= 100)
                text += static_cast<wchar_t>(L'0' + b / 100);
            // Tests the whole byte, not the digit, so an inner zero stays: 205 gives 2, 0, 5 and
            // "[205]", while 7 gives "[7]".
            if (b >= 10)
                text += static_cast<wchar_t>(L'0' + b / 10 % 10);
            text += static_cast<wchar_t>(L'0' + b % 10);
            text += L']';
        }
    }
    return text;
}

// Every machine whose query fails hashes the same word and so shares one identifier.
std::wstring ClientIdSourceText(ULONG adaptersResult, const IP_ADAPTER_INFO *first)
{
    return adaptersResult == ERROR_SUCCESS ? AdapterSourceText(first) : L"unknown";
}

std::wstring ClientIdFromSource(const std::wstring &source)
{
    // The source holds only digits, brackets or "unknown", all ASCII, so the usual ANSI code pages
    // give the same bytes and digest.
    const std::string bytes = ToThreadAnsi(source);
    return FromThreadAnsi(Md5Hex(ComputeMd5(bytes.data(), bytes.size())));
}

std::wstring ComputeClientId()
{
    // Zeroed, and one retry with the size the first call asks for; no third call. A buffer
    // that cannot be had counts as a failed query.
    ULONG size = kFirstAdapterBuffer;
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[size]());
    ULONG result = buffer ? GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO *>(buffer.get()), &size)
                          : static_cast<ULONG>(ERROR_NOT_ENOUGH_MEMORY);
    // The failed call has put the needed size into size. If the list grows again before the second
    // call, the result is "unknown".
    if (result == ERROR_BUFFER_OVERFLOW) {
        buffer.reset(new (std::nothrow) unsigned char[size]());
        result = buffer ? GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO *>(buffer.get()), &size)
                        : static_cast<ULONG>(ERROR_NOT_ENOUGH_MEMORY);
    }
    // The records and their Next links lie inside buffer, which must live until the text is built.
    const auto *first = result == ERROR_SUCCESS ? reinterpret_cast<const IP_ADAPTER_INFO *>(buffer.get()) : nullptr;
    return ClientIdFromSource(ClientIdSourceText(result, first));
}
