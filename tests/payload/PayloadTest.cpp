/*
 * Checks that the setup program carries the files it installs: the derived list of paths and ids,
 * the compressed resources behind those ids, and the recorded sizes and digests. StoredBytes
 * copies a resource out of a module, PayloadBytes inflates that copy, and DigestOf hashes a source
 * file for comparison with its record. The manifest is state shared between tests, so
 * BuiltPayloadList rebuilds it before deriving the list. Some tests read NorqSetup.exe as a data
 * file and others the running module, so the test program has to carry the same payload.
 */
#include <windows.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "install/PayloadDigests.h"
#include "install/PayloadInflater.h"
#include "install/PayloadManifest.h"
#include "install/PayloadResource.h"
#include "tests/support/TestPaths.h"

namespace {

std::string ReadFileBytes(const std::wstring &path)
{
    // Binary mode keeps CRLF pairs and Ctrl-Z bytes as they are. A file that can't be opened reads
    // as empty, just like an empty file.
    std::ifstream in(path.c_str(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The resource as stored: compressed.
std::string StoredBytes(HMODULE module, int id)
{
    const PayloadResource resource(module, id);
    // The size is passed explicitly because compressed data can contain zero bytes.
    return resource ? std::string(static_cast<const char *>(resource.data()), resource.size()) : std::string();
}

// The payload file as the setup installs it: its resource inflated piece by piece.
std::string PayloadBytes(HMODULE module, int id)
{
    const std::string stored = StoredBytes(module, id);
    std::string bytes;
    // The compressed copy is a local that outlasts the inflater, so the pointer stays valid
    // through the loop.
    PayloadInflater inflater(stored.data(), static_cast<DWORD>(stored.size()));
    const BYTE *piece = nullptr;
    DWORD size = 0;
    // Each piece is copied out before the next call, so nothing here relies on it staying
    // unchanged between calls.
    while (inflater.Next(piece, size)) {
        // ASSERT_LE would not compile here, since it returns without a value and this function
        // returns a string.
        EXPECT_LE(size, PayloadInflater::kPieceSize);
        bytes.append(reinterpret_cast<const char *>(piece), size);
    }
    return bytes;
}

Sha256Digest DigestOf(const std::string &bytes)
{
    Sha256 hash;
    hash.Add(bytes.data(), bytes.size());
    return hash.Finish();
}

// The setup program itself, as a data file.
class ProgramModule {
public:
    // Mapping as a data file gives access to the resources without running the program's code or
    // loading its imports.
    ProgramModule()
        : module_(LoadLibraryExW(BuildPath(L"NorqSetup.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE))
    {
    }
    ~ProgramModule()
    {
        if (module_)
            FreeLibrary(module_);
    }
    // A copy would free the same module handle twice.
    ProgramModule(const ProgramModule &) = delete;
    ProgramModule &operator=(const ProgramModule &) = delete;
    HMODULE get() const { return module_; }

private:
    HMODULE module_;
};

BOOL CALLBACK CollectId(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR ids)
{
    // Only integer ids can be collected; for a resource named by a string, name is a real pointer.
    // The last argument carries the address of the caller's vector.
    if (IS_INTRESOURCE(name))
        reinterpret_cast<std::vector<int> *>(ids)->push_back(static_cast<int>(reinterpret_cast<UINT_PTR>(name)));
    // Returning FALSE would end the enumeration after the first resource.
    return TRUE;
}

PayloadList BuiltPayloadList()
{
    BuildPayloadManifest();
    PayloadList list;
    DerivePayloadList(list);
    return list;
}

}  // namespace

TEST(Payload, ListHoldsTheProductsFilesInOrder)
{
    const wchar_t *const expected[] = {
        L"Veneer-REZ.dll",     L"Skyferry.dll",       L"Fault_Courier.exe",  L"Scorebook.dll",
        L"Portage.dll",        L"Language\\en_us.txt", L"Language\\es_es.txt", L"Language\\it_it.txt",
        L"Language\\ko_kr.txt", L"Language\\pt_br.txt", L"Language\\ru_ru.txt", L"Language\\tr_tr.txt",
        L"Dockyard.dll",       L"Norq.exe",           L"norqrep.dll",        L"norqReplayer.exe",
        L"DazerUdar.exe",      L"Norq_REZ.dll",       L"Tiller.dll",         L"hotshim\\4_4\\Portage.dll",
        L"Sqlite.dll",         L"Updater.exe",        L"Version.ini",
    };
    const PayloadList list = BuiltPayloadList();
    // The loop indexes expected by the list's length, so a longer list must stop the test here.
    ASSERT_EQ(list.size(), std::size(expected));
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].relativePath, expected[i]) << i;
        // An id is 10000 plus the position: Portage.dll at 4 gets 10004, Norq.exe at 13 gets 10013
        // and Version.ini at 22 gets 10022.
        EXPECT_EQ(list[i].resourceId, 10000 + static_cast<int>(i)) << i;
    }
}

TEST(Payload, EmptyPathLeavesAGapInTheIds)
{
    BuildPayloadManifest();
    // Blanking slot 5 drops en_us.txt, leaving 22 of 23 entries. Ids follow the manifest slot, not
    // the list position, so es_es.txt moves up to position 5 but keeps 10006.
    PayloadManifest()[5] = L"";
    PayloadList list;
    DerivePayloadList(list);
    ASSERT_EQ(list.size(), 22u);
    EXPECT_EQ(list[4].resourceId, 10004);
    EXPECT_EQ(list[5].relativePath, L"Language\\es_es.txt");
    EXPECT_EQ(list[5].resourceId, 10006);
    EXPECT_EQ(list[21].relativePath, L"Version.ini");
    EXPECT_EQ(list[21].resourceId, 10022);

    BuildPayloadManifest();  // a rebuild starts from scratch
    EXPECT_EQ(PayloadManifest().at(5), L"Language\\en_us.txt");
}

// The program carries each payload file compressed and, once inflated, unchanged, under the id
// its list entry names and the single resource language 2052, and no other FDATA resource.
TEST(Payload, ProgramCarriesEachFileByteForByte)
{
    ProgramModule program;
    // The resource functions take a null module to mean the running program, which would test the
    // wrong file.
    ASSERT_NE(program.get(), nullptr);
    std::vector<int> ids;
    EnumResourceNamesW(program.get(), L"FDATA", CollectId, reinterpret_cast<LONG_PTR>(&ids));
    std::vector<int> expectedIds;
    size_t stored = 0, installed = 0;
    for (const PayloadEntry &entry : BuiltPayloadList()) {
        SCOPED_TRACE(testing::PrintToString(entry.relativePath));
        expectedIds.push_back(entry.resourceId);
        const std::string source = ReadFileBytes(PayloadSourcePath(entry.relativePath));
        // A missing source and a missing resource would both read as empty and compare equal.
        ASSERT_FALSE(source.empty());
        // Comparing inside EXPECT_TRUE keeps whole binaries out of the failure message.
        EXPECT_TRUE(PayloadBytes(program.get(), entry.resourceId) == source);
        stored += StoredBytes(program.get(), entry.resourceId).size();
        installed += source.size();
        // The language id is the sublanguage shifted left by ten bits plus the primary language: 2
        // * 1024 + 4 = 2052.
        EXPECT_NE(FindResourceExW(program.get(), L"FDATA", MAKEINTRESOURCEW(entry.resourceId),
                                  MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED)), nullptr);
    }
    // Whole vectors are compared, so a surplus, missing or differently ordered integer id fails.
    EXPECT_EQ(ids, expectedIds);
    EXPECT_LT(stored, installed / 2);  // the sample product deflates to about a third
}

TEST(Payload, TheTwoPortageLibrariesAreDifferentFiles)
{
    ProgramModule program;
    // These ids belong to Portage.dll and hotshim\4_4\Portage.dll, which share a file name but sit
    // at positions 4 and 19.
    const std::string top = PayloadBytes(program.get(), 10004);
    const std::string hotshim = PayloadBytes(program.get(), 10019);
    // Without these checks, one missing resource would be enough to make the two differ.
    ASSERT_FALSE(top.empty());
    ASSERT_FALSE(hotshim.empty());
    EXPECT_NE(top, hotshim);
}

TEST(Payload, VersionFileIsTwoIniLines)
{
    ProgramModule program;
    EXPECT_EQ(PayloadBytes(program.get(), 10022), "[Norq-REZ]\r\nVersion=1.0.0.38\r\n");
}

// The running program finds its payload the way the extraction does: by id in its own module.
TEST(Payload, OwnModuleYieldsThePayloadById)
{
    // GetModuleHandleW adds no reference, so this handle must not be freed.
    EXPECT_EQ(PayloadBytes(GetModuleHandleW(nullptr), 10022), "[Norq-REZ]\r\nVersion=1.0.0.38\r\n");
    // 10023 is the first id after the last entry, 10022.
    EXPECT_EQ(FindResourceW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(10023), L"FDATA"), nullptr);
}

// The digest resource records each file's size and SHA-256 as installed, in payload order.
TEST(Payload, ProgramRecordsEachFilesSizeAndDigest)
{
    ProgramModule program;
    for (const PayloadEntry &entry : BuiltPayloadList()) {
        SCOPED_TRACE(testing::PrintToString(entry.relativePath));
        const std::string source = ReadFileBytes(PayloadSourcePath(entry.relativePath));
        const std::optional<PayloadRecord> record = RecordedPayload(program.get(), entry.resourceId);
        // The record is dereferenced below, so a missing one must end the test here.
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->size, source.size());
        EXPECT_TRUE(record->digest == DigestOf(source));
    }
    // The ids just outside the range 10000 to 10022 have no record.
    EXPECT_FALSE(RecordedPayload(program.get(), 10023).has_value());
    EXPECT_FALSE(RecordedPayload(program.get(), 9999).has_value());
}

// Only the bytes recorded pass: compressed data that is damaged, cut short or followed by more,
// or whole data of another size or digest, does not.
TEST(Payload, InflaterMatchesOnlyTheRecordedBytes)
{
    const HMODULE own = GetModuleHandleW(nullptr);
    const std::string stored = StoredBytes(own, 10013);  // Norq.exe
    const PayloadRecord record = *RecordedPayload(own, 10013);
    PayloadRecord otherSize = record;
    ++otherSize.size;
    PayloadRecord otherDigest = record;
    // Only the last of the 32 digest bytes differs, so a comparison that stops early would wrongly
    // match.
    otherDigest.digest[31] ^= 1;
    std::string flipped = stored;
    // Flipping one bit in the middle keeps the length, so the size of the compressed data can't
    // give the change away.
    flipped[flipped.size() / 2] ^= 0x20;
    const struct {
        const char *name;
        std::string bytes;
        // A reference suffices because the three records are locals that outlive the table.
        const PayloadRecord &record;
        bool matches;
    } cases[] = {
        {"as stored", stored, record, true},
        {"one byte changed", flipped, record, false},
        {"cut by one byte", stored.substr(0, stored.size() - 1), record, false},
        {"cut in half", stored.substr(0, stored.size() / 2), record, false},
        {"a byte after it", stored + "x", record, false},
        {"nothing", std::string(), record, false},
        {"another size recorded", stored, otherSize, false},
        {"another digest recorded", stored, otherDigest, false},
    };
    for (const auto &c : cases) {
        // Each case gets a fresh inflater, so no state carries over from a failed one.
        PayloadInflater inflater(c.bytes.data(), static_cast<DWORD>(c.bytes.size()));
        EXPECT_EQ(inflater.Matches(c.record), c.matches) << c.name;
    }
}

// The CRC-32 the inflater supplies for zlib gives the standard check value.
TEST(Payload, Crc32IsTheStandardOne)
{
    const char text[] = "123456789";
    EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef *>(text), 9), 0xCBF43926ul);
    // Feeding 4 bytes and then 5, with the first result as the starting value, must equal the
    // single pass over 9. The length leaves out the string's terminator.
    EXPECT_EQ(crc32(crc32(0, reinterpret_cast<const Bytef *>(text), 4), reinterpret_cast<const Bytef *>(text + 4), 5),
              0xCBF43926ul);
    EXPECT_EQ(crc32(0, nullptr, 0), 0ul);
}
