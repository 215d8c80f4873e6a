#pragma once

#include <QString>

namespace quillmar::platform {

// A name that one process of this computer holds at a time, given up when the process ends (a
// crash included). On Linux the abstract socket names of the program's local servers are such
// names already, and this holds nothing; on Windows, where a second pipe server may listen
// under a name in use, a named mutex holds it, for every session of the computer where the
// system allows (Global\), else for this session.
class HeldName
{
public:
    explicit HeldName(QString name);
    ~HeldName();
    HeldName(const HeldName&) = delete;
    HeldName& operator=(const HeldName&) = delete;

    // False when another process holds the name.
    bool claim();

private:
    QString m_name;
    void* m_handle = nullptr;
};

} // namespace quillmar::platform
