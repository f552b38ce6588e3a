// The payload: which built-in "FDATA" resource is written to which path of the installation.
#pragma once
#include <map>
#include <string>
#include <vector>

// One payload file: its path relative to the installation directory and its resource id.
struct PayloadEntry {
    std::wstring relativePath;  // e.g. L"Language\\en_us.txt"; no leading backslash, no drive
    int resourceId = 0;         // integer name under type "FDATA"; only the low 16 bits are used
};

// The wizard's ordered list of payload files; read by the environment check and the worker.
using PayloadList = std::vector<PayloadEntry>;

constexpr int kPayloadFirstResourceId = 10000;
constexpr int kPayloadFileCount = 23;

// Process-wide payload manifest: payload index to relative path, refilled by each build.
std::map<int, std::wstring> &PayloadManifest();

// Empties the manifest and fills it with the product's 23 files, index 0 first.
void BuildPayloadManifest();

// Appends one entry per manifest index with a non-empty path (id 10000 + index), in index order.
// An index missing from the manifest is added to it as empty and produces no entry.
void DerivePayloadList(PayloadList &list);
