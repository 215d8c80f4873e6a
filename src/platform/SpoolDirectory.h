#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace quillmar::platform {

// What the file system says about one folder entry, without following a link.
struct FileStamp
{
    enum class Kind { Regular, Directory, Other };

    Kind kind = Kind::Other;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    qint64 size = 0; // all 64 bits
    qint64 modifiedNs = 0;
    qint64 changedNs = 0; // status change: also moves on truncation, rename, chmod
    unsigned owner = 0;
    unsigned links = 0;
    unsigned mode = 0; // permission bits

    // The same file (not necessarily the same contents).
    bool sameFile(const FileStamp& other) const { return device == other.device && inode == other.inode; }
    // The same file with the same contents, as far as the file system tells.
    bool unchanged(const FileStamp& other) const
    {
        return sameFile(other) && size == other.size && modifiedNs == other.modifiedNs
            && changedNs == other.changedNs;
    }
};

// What the file system says about the file at path (following links), or nothing when there
// is none.
std::optional<FileStamp> StampOfPath(const QString& path);

// One spool file opened for reading. Every output path reads it through this one handle,
// so what is printed is exactly the file whose type, owner and readiness were checked,
// whatever happens to its name meanwhile.
class SpoolFile
{
public:
    SpoolFile() = default;
    SpoolFile(int fd, QString path, const FileStamp& stamp);
    ~SpoolFile();
    SpoolFile(SpoolFile&& other) noexcept;
    SpoolFile& operator=(SpoolFile&& other) noexcept;
    SpoolFile(const SpoolFile&) = delete;
    SpoolFile& operator=(const SpoolFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int handle() const { return m_fd; }
    // The full path, for messages and for names derived from it (a PDF's name).
    QString path() const { return m_path; }
    QString fileName() const;
    // The name's bytes in its folder as the file system has them, where they may say more
    // than the path (POSIX names need not be UTF-8); empty where the path holds the name whole.
    const QByteArray& nameBytes() const { return m_name; }
    // The file as it was when it was opened.
    const FileStamp& stamp() const { return m_stamp; }
    // The file as it is now.
    FileStamp current() const;
    // Moves the read position back to the start (each reader begins there).
    bool rewind() const;
    // Opens reader on this file's handle, from the start (the handle stays ours).
    bool openReader(QFile& reader) const;

    // Opens the file at path the way the spooler cycle opens spool files (see
    // SpoolDirectory::openFile); for callers that are given a path.
    static SpoolFile openPath(const QString& path, QString* error = nullptr);

private:
    friend class SpoolDirectory;

    int m_fd = -1;
    QString m_path;
    QByteArray m_name;
    FileStamp m_stamp;
};

// A spool folder opened once per cycle: the entries are listed, examined and opened
// relative to this handle, so a folder swapped for a link during the cycle changes
// nothing; and identity() lets the caller check that it is still the configured folder.
// Names are the file system's bytes: a name that is not valid in the locale's encoding is
// still listed and opened.
class SpoolDirectory
{
public:
    struct Entry
    {
        QByteArray name;
        FileStamp stamp;
    };
    enum class Removal { Removed, Gone, Replaced, Failed };

    // Empty when the folder cannot be opened as a folder.
    static std::optional<SpoolDirectory> open(const QString& folder);
    ~SpoolDirectory();
    SpoolDirectory(SpoolDirectory&& other) noexcept;
    SpoolDirectory& operator=(SpoolDirectory&&) = delete;
    SpoolDirectory(const SpoolDirectory&) = delete;
    SpoolDirectory& operator=(const SpoolDirectory&) = delete;

    const FileStamp& identity() const { return m_identity; }
    QString folder() const { return m_folder; }
    QString pathOf(const QByteArray& name) const;

    // Every entry but "." and "..", in the file system's order.
    QList<Entry> entries() const;
    std::optional<FileStamp> stat(const QByteArray& name) const;
    // Opens a regular file for reading only: never through a link, never waiting (a FIFO
    // or device is refused before anything is read from it). error gets the reason.
    SpoolFile openFile(const QByteArray& name, QString* error = nullptr) const;
    // Removes the name only while it still names the given file: a new file written under
    // the same name meanwhile is left alone (Replaced).
    Removal removeIfSame(const QByteArray& name, const FileStamp& file) const;

    // Whether a file owned by user could have been put into this folder by that user: root
    // is trusted; anyone else needs write and search permission on the folder.
    bool ownerCouldWrite(unsigned user) const;

private:
    SpoolDirectory(int fd, QString folder, const FileStamp& identity);

    int m_fd = -1;
    QString m_folder;
    FileStamp m_identity;
};

} // namespace quillmar::platform
