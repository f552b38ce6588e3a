// Owner of an open registry key: closed once, when the owner goes.
#pragma once
#include <windows.h>

class UniqueKey {
public:
    UniqueKey() = default;
    UniqueKey(const UniqueKey &) = delete;
    UniqueKey &operator=(const UniqueKey &) = delete;
    ~UniqueKey()
    {
        if (m_key)
            RegCloseKey(m_key);
    }

    explicit operator bool() const { return m_key != nullptr; }
    HKEY get() const { return m_key; }
    HKEY *put() { return &m_key; }  // for the open call; the key must still be empty

private:
    HKEY m_key = nullptr;
};
