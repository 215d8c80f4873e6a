#pragma once

#include "core/NumberedName.h"

#include <QByteArray>
#include <QString>

namespace quillmar::core {

// Writes a file whole or not at all, and never through a link: the bytes go into a new file
// made in the same folder without a name (O_TMPFILE; where the file system has none,
// exclusively under a temporary name, O_EXCL, O_NOFOLLOW), which takes the name only when
// every byte is written and on disk. A process killed while it writes leaves no file behind. Taking the name
// is a rename, and a rename replaces a symbolic link at the name by the file itself; the link's target is
// never touched. So a link planted in a folder that others can write cannot make this program overwrite a
// file elsewhere.
//
// The folder itself may be a symbolic link only when the link's owner could write the
// folder it leads to (or the link belongs to this program's user or to root): a link that
// someone planted to steer our writes into a folder closed to them is refused.
class WholeFileWriter
{
public:
    explicit WholeFileWriter(const QString& path);
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    bool open();
    // Records a failed or short write; later writes are ignored then.
    void write(const char* data, qint64 size);
    // Gives the new file the name, replacing what was there (a link is replaced itself);
    // false (and no change to the old file) when any step failed.
    bool commit();
    // Gives the new file the first free name of path, "name (2).ext", "name (3).ext", ...,
    // never replacing anything; fileName() then tells which.
    bool commitAsNew();
    // The name the file got (after a commit), else the name asked for.
    QString fileName() const { return m_finalPath; }
    QString errorString() const { return m_error; }

    // The whole bytes in one go, replacing what was there.
    static bool writeAll(const QString& path, const QByteArray& bytes, QString* error = nullptr);

private:
    bool nameTemporary();
    bool finishWriting();
    // Gives the finished file the name within its folder: replacing what has it, or only
    // when nothing has it. Records the reason of a failure.
    NameTry giveName(const QByteArray& name, bool replace);
    void fail(int errorNumber);
    void fail(const QString& reason);
    void discard();

    QString m_path;
    QString m_finalPath;
    QByteArray m_name; // the name within the folder, in file-system bytes
    QByteArray m_tempName;
    int m_dir = -1;
    int m_fd = -1;
    bool m_failed = false;
    QString m_error;
};

} // namespace quillmar::core
