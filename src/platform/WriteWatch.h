#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace quillmar::platform {

// What the kernel reports about the writing of files in watched folders (inotify on
// Linux): whether a file was last written to, or last closed after writing. Unlike a
// lease or a look at the processes' open files, this works for every file in a folder
// this process may read, whoever wrote it. Only what happened after watch() is known.
class WriteWatch
{
public:
    enum class Seen {
        Nothing, // no write or close seen since the watch began (or the events overflowed)
        Writing, // written to, and not closed since
        Closed, // closed after writing (or renamed into the folder), not written to since
    };

    WriteWatch();
    ~WriteWatch();
    WriteWatch(const WriteWatch&) = delete;
    WriteWatch& operator=(const WriteWatch&) = delete;

    bool available() const { return m_fd >= 0; }
    void watch(const QString& folder);
    // Whether the kernel reports on folder (watch() took).
    bool watching(const QString& folder) const { return m_seen.contains(folder); }
    // Forgets the folder and what was seen in it (a folder made anew under its path is
    // another folder: watch() it again).
    void forget(const QString& folder);
    // Forgets every folder and everything seen.
    void clear();
    // Takes in what the kernel reported so far.
    void readEvents();
    Seen lastSeen(const QString& folder, const QByteArray& name) const;

private:
    int m_fd = -1;
    QHash<int, QString> m_folders; // watch descriptor -> folder
    QHash<QString, QHash<QByteArray, Seen>> m_seen;
};

} // namespace quillmar::platform
