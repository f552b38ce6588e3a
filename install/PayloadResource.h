// One payload's bytes, read in place from the module that carries them.
#pragma once
#include <windows.h>

// Looks up "FDATA" resource id (low 16 bits) in the module and locks it. The bytes stay in
// the module's mapped image: nothing is copied, whatever the payload's size.
class PayloadResource {
public:
    PayloadResource(HMODULE module, int resourceId);
    PayloadResource(const PayloadResource &) = delete;
    PayloadResource &operator=(const PayloadResource &) = delete;
    ~PayloadResource();

    explicit operator bool() const { return m_data != nullptr; }  // false: missing or not loadable
    const void *data() const { return m_data; }
    DWORD size() const { return m_size; }

private:
    HGLOBAL m_loaded = nullptr;
    const void *m_data = nullptr;
    DWORD m_size = 0;
};
