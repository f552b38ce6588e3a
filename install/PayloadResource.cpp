/*
 * Locates, loads and locks one payload resource, and releases its handle on destruction.
 */
#include "install/PayloadResource.h"

PayloadResource::PayloadResource(HMODULE module, int resourceId)
{
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(resourceId & 0xFFFF), L"FDATA");
    if (!found)
        return;
    m_loaded = LoadResource(module, found);
    if (!m_loaded)
        return;
    m_data = LockResource(m_loaded);
    // The size is set only once there is data to go with it.
    if (m_data)
        m_size = SizeofResource(module, found);
}

PayloadResource::~PayloadResource()
{
    if (m_loaded)
        FreeResource(m_loaded);
}
