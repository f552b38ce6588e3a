#include "install/PayloadManifest.h"

namespace {

// The product's files in payload order; the resource id of each is 10000 + its index.
const wchar_t *const kManifest[kPayloadFileCount] = {
    L"Veneer-REZ.dll",          // 0
    L"Skyferry.dll",            // 1
    L"Fault_Courier.exe",       // 2
    L"Scorebook.dll",           // 3
    L"Portage.dll",             // 4
    L"Language\\en_us.txt",     // 5
    L"Language\\es_es.txt",     // 6
    L"Language\\it_it.txt",     // 7
    L"Language\\ko_kr.txt",     // 8
    L"Language\\pt_br.txt",     // 9
    L"Language\\ru_ru.txt",     // 10
    L"Language\\tr_tr.txt",     // 11
    L"Dockyard.dll",            // 12
    L"Norq.exe",                // 13 the product's main program
    L"norqrep.dll",             // 14
    L"norqReplayer.exe",        // 15
    L"DazerUdar.exe",           // 16 the product's uninstaller
    L"Norq_REZ.dll",            // 17
    L"Tiller.dll",              // 18
    L"hotshim\\4_4\\Portage.dll",  // 19 a different file from index 4
    L"Sqlite.dll",              // 20
    L"Updater.exe",             // 21
    L"Version.ini",             // 22
};

}  // namespace

std::map<int, std::wstring> &PayloadManifest()
{
    static std::map<int, std::wstring> manifest;
    return manifest;
}

void BuildPayloadManifest()
{
    auto &manifest = PayloadManifest();
    manifest.clear();
    for (int i = 0; i < kPayloadFileCount; ++i)
        manifest[i] = kManifest[i];
}

void DerivePayloadList(PayloadList &list)
{
    auto &manifest = PayloadManifest();
    const int count = static_cast<int>(manifest.size());
    for (int i = 0; i < count; ++i) {
        const std::wstring &path = manifest[i];  // operator[] adds a missing index as empty
        if (!path.empty())
            list.push_back({path, kPayloadFirstResourceId + i});
    }
}
