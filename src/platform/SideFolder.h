#pragma once

#include "core/NumberedName.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace quillmar::platform {

// A folder inside a spool folder where this program keeps files (printed files for a while,
// files the user set aside). Others may write the spool folder, so such a folder is opened
// without following a link at its name, relative to the spool folder opened once, and used
// only when it belongs to the spool folder's owner or to this program's user; everything
// moved in, listed or deleted goes through that one handle. A link planted at its name, or
// a folder someone else made there, is refused with the reason, never entered.
class SideFolder
{
public:
    // Opens the subfolder name of spoolFolder, making it first when it is missing and create
    // is set. Empty, with the reason in words in error, when that fails or is refused.
    static std::optional<SideFolder> open(
        const QString& spoolFolder, const QString& name, bool create, QString* error);
    ~SideFolder();
    SideFolder(SideFolder&& other) noexcept;
    SideFolder& operator=(SideFolder&&) = delete;
    SideFolder(const SideFolder&) = delete;
    SideFolder& operator=(const SideFolder&) = delete;

    QString path() const { return m_path; }

    // Moves the entry fileName of the spool folder in as name, or as "name (2).ext", ...
    // when that is taken: nothing is ever replaced. Answers the new full path, or an empty
    // text with the reason in error.
    QString moveIn(const QByteArray& fileName, const QByteArray& name, QString* error) const;
    // The names of the regular files and links in the folder (a link is not followed).
    QList<QByteArray> files() const;
    // Removes the entry (a link itself, never what it points to); false when that fails.
    bool remove(const QByteArray& name) const;
    // Opens a regular file of the folder for reading, never through a link and never
    // waiting; -1 with the reason in error. The caller closes it.
    int openFile(const QByteArray& name, QString* error) const;

private:
    SideFolder(int spool, int fd, QString path);

    int m_spool = -1;
    int m_fd = -1;
    QString m_path;
};

// Gives the entry from of folder fromDir the name to in toDir, unless something has that
// name already: 0, EEXIST, or another error number.
int RenameWithoutReplacing(int fromDir, const char* from, int toDir, const char* to);

} // namespace quillmar::platform
