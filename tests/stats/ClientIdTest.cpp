/*
 * Checks how a client id is made from the machine's network adapters: address bytes become a text,
 * and the text becomes 32 lower-case hex digits. The fixed cases use handmade adapter lists and
 * known ids, so they don't depend on the hardware. The last test builds the text from a live
 * adapter query and expects ComputeClientId to agree.
 */
#include <windows.h>
#include <iphlpapi.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <regex>
#include <string>
#include <vector>

#include "stats/ClientId.h"

namespace {

// A linked adapter list built from the given hardware addresses, as GetAdaptersInfo returns it.
class Adapters {
public:
    // The vector gets its full size up front because Next stores addresses of its elements, which
    // growth would invalidate.
    Adapters(std::initializer_list<std::vector<BYTE>> addresses) : m_records(addresses.size())
    {
        size_t i = 0;
        for (const auto &address : addresses) {
            IP_ADAPTER_INFO &record = m_records[i];
            record.AddressLength = static_cast<UINT>(address.size());
            std::copy(address.begin(), address.end(), record.Address);
            // The last record gets null, which ends the walk along the list.
            record.Next = i + 1 < m_records.size() ? &m_records[i + 1] : nullptr;
            ++i;
        }
    }
    const IP_ADAPTER_INFO *First() const { return m_records.empty() ? nullptr : &m_records[0]; }

private:
    std::vector<IP_ADAPTER_INFO> m_records;
};

bool IsLowerHex32(const std::wstring &id)
{
    return std::regex_match(std::string(id.begin(), id.end()), std::regex("[0-9a-f]{32}"));
}

}  // namespace

TEST(ClientId, SourceTextWritesEveryAddressByteInDecimal)
{
    struct Case {
        Adapters adapters;
        const wchar_t *source;
        const wchar_t *id;
    };
    // Each byte is written in decimal between brackets, so 0x1A gives [26]. A second adapter
    // follows with no separator, and an adapter without address bytes adds nothing.
    const Case cases[] = {
        {{{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}}, L"[0][26][43][60][77][94]", L"087d65510ff131f5d916534e8040cccc"},
        {{{0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF}}, L"[0][255][0][255][0][255]", L"a1233278b08544d81b4b791783666e63"},
        {{{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, {0x02, 0, 0, 0, 0, 0x01}},
         L"[0][26][43][60][77][94][2][0][0][0][0][1]", L"f99e072927f2fcdfa119ab330632351e"},
        {{{}, {}}, L"", L"d41d8cd98f00b204e9800998ecf8427e"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ClientIdSourceText(ERROR_SUCCESS, c.adapters.First()), c.source);
        // The id is made from the expected text, so a wrong source text can't distort this check.
        EXPECT_EQ(ClientIdFromSource(c.source), c.id) << c.source;
    }
}

TEST(ClientId, FailedAdapterQueryNamesTheMachineUnknown)
{
    // The list itself is usable, so only the status code can lead to "unknown".
    const Adapters one = {{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}};
    for (ULONG failure : {ERROR_NO_DATA, ERROR_BUFFER_OVERFLOW, ERROR_NOT_SUPPORTED})
        EXPECT_EQ(ClientIdSourceText(failure, one.First()), L"unknown");
    EXPECT_EQ(ClientIdFromSource(L"unknown"), L"ad921d60486366258809553a3db49a4a");
}

// This machine lists more adapters than the first buffer holds: the retry must see them all.
TEST(ClientId, ThisMachineIsNamedByAllItsAdapters)
{
    ULONG size = 0;
    // A null buffer makes the call report the size it needs. With no adapters it would return
    // another error, so the test needs at least one.
    ASSERT_EQ(GetAdaptersInfo(nullptr, &size), static_cast<ULONG>(ERROR_BUFFER_OVERFLOW));
    std::vector<BYTE> buffer(size);
    ASSERT_EQ(GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO *>(buffer.data()), &size), static_cast<ULONG>(ERROR_SUCCESS));
    std::wstring expected;
    for (auto *a = reinterpret_cast<const IP_ADAPTER_INFO *>(buffer.data()); a; a = a->Next)
        for (UINT i = 0; i < a->AddressLength; ++i)
            expected += L"[" + std::to_wstring(a->Address[i]) + L"]";

    const std::wstring id = ComputeClientId();
    EXPECT_EQ(id, ClientIdFromSource(expected));
    EXPECT_TRUE(IsLowerHex32(id)) << id;
    EXPECT_EQ(ComputeClientId(), id);
}
