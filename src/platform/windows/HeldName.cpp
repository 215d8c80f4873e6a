#include "platform/HeldName.h"

#include <windows.h>

namespace quillmar::platform {

HeldName::HeldName(QString name)
    : m_name(std::move(name))
{ }

HeldName::~HeldName()
{
    if (m_handle)
        CloseHandle(static_cast<HANDLE>(m_handle));
}

bool HeldName::claim()
{
    if (m_handle)
        return true;
    for (const QString& scope : { QStringLiteral("Global\\"), QStringLiteral("Local\\") }) {
        const std::wstring name = (scope + m_name).toStdWString();
        const HANDLE handle = CreateMutexW(nullptr, FALSE, name.c_str());
        if (!handle)
            continue; // Global\ may be closed to this user: this session then
        if (GetLastError() == ERROR_ALREADY_EXISTS) {
            CloseHandle(handle);
            return false;
        }
        m_handle = handle;
        return true;
    }
    // Neither could be made: that says nothing about other managers.
    return true;
}

} // namespace quillmar::platform
