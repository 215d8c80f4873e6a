#pragma once

#include "core/SpoolerSlot.h"
#include "engine/PrintJournal.h"
#include "engine/StatusRows.h"
#include "platform/ExclusiveOpen.h"
#include "platform/SpoolDirectory.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace quillmar::platform {
class WriteWatch;
} // namespace quillmar::platform

namespace quillmar::core {
struct Services;
} // namespace quillmar::core

namespace quillmar::engine {

class SpoolMask;

// Lists a slot's folder and gives each file its state: being added while its writer is at
// it, ready once the writer is done, no plain file, or what the journal says of it after a
// crash (asking the print server about a job that was on its way). Keeps per slot the folder
// as the first listing after the start found it, and since when each file has not changed.
// Runs on the manager's thread.
class FolderScanner
{
public:
    // A slot's folder as one listing found it: a row per file, and for the rows of files the
    // file's name as bytes and its stamp (the same index).
    struct Listing
    {
        std::shared_ptr<const platform::SpoolDirectory> dir; // null when the folder cannot be used
        QList<StatusRow> rows;
        QList<QByteArray> names;
        QList<platform::FileStamp> stamps;
    };

    FolderScanner(core::Services& services, PrintJournal& journal, const platform::WriteWatch& writes,
        std::function<qint64()> clock);

    // How long a file whose writer nobody can see must stay unchanged to count as finished.
    void setSettleDelay(int ms) { m_settleMs = ms; }
    // Tells in words what happened to a slot's folder: it went away (said only while the
    // manager runs), it is back, or another folder took its place that is not used.
    void onFolderNotice(std::function<void(int slot, const QString& folder, const QString& words)> notice)
    {
        m_folderNotice = std::move(notice);
    }
    // Called for every folder a listing takes: the manager watches it again where its watch
    // went with the folder. anew: it is a new folder under the path (made anew), and the
    // watches were on the one that went.
    void onFolderTaken(std::function<void(const QString& folder, bool anew)> taken)
    {
        m_folderTaken = std::move(taken);
    }
    // Whether the manager runs: only then is a folder that went away said.
    void setRunning(bool running) { m_running = running; }
    // The next listing of every slot begins afresh (at a start).
    void forget();
    // Lists slot n's folder: the files that match the mask, each with its state.
    Listing list(
        int slot, const QString& folder, const SpoolMask& mask, platform::ExclusiveOpenTest& openTest);
    // Whether slot n's folder is no longer what the last listing found there (gone, back,
    // another one): a folder moved away, made anew or mounted over raises no notification of
    // its own watch.
    bool changedSinceListing(int slot, const QString& folder) const;

private:
    // What the start after a crash makes of a file whose job was on its way (ServerJobs.cpp).
    enum class ServerJobSettled {
        Printed, // the server has the job whole: the file goes
        Kept, // the server does not know the job: the file stays, not printed again
        PrintAnew, // nothing of the job prints: the file is printed again
        Unknown, // the server cannot be asked now
    };
    ServerJobSettled settleServerJob(const PrintJournal::Entry& entry);

    std::optional<platform::SpoolDirectory> openFolder(int slot, const QString& folder);
    // Takes dir as the slot's folder: what was seen of the one before is forgotten.
    void takeFolder(int slot, const platform::SpoolDirectory& dir, const QString& realPath);
    void notice(int slot, const QString& folder, const QString& words) const;
    core::FileState stateOf(int slot, const platform::SpoolDirectory& dir,
        const platform::SpoolDirectory::Entry& entry, platform::ExclusiveOpenTest& openTest);
    core::FileState readyState(int slot, const platform::SpoolDirectory& dir, const QByteArray& name,
        platform::ExclusiveOpenTest& openTest);
    bool isSettled(int slot, const QByteArray& name, const platform::FileStamp& stamp);

    // What the scanner keeps about a slot's folder between listings.
    struct SlotFolder
    {
        // The folder as the first listing after the start found it, and the path it is at with
        // every link resolved. A later listing that finds another folder under the configured
        // path takes it only when it is that folder made anew: at the same place and of the
        // same owner (or ours); from any other it prints nothing.
        std::optional<platform::FileStamp> folder;
        QString realPath;
        bool swapReported = false;
        // The folder was missing at the last look while the manager ran (and that was said).
        bool gone = false;
        // What the last listing found under the path (nothing: no folder).
        std::optional<platform::FileStamp> looked;
        // Per file name: the file as last seen, and since when it has not changed (for files
        // whose readiness only time can tell).
        struct Seen
        {
            platform::FileStamp stamp;
            qint64 sinceMs;
        };
        QHash<QByteArray, Seen> seen;
    };
    SlotFolder& slotFolder(int slot) { return m_slots[static_cast<std::size_t>(slot - 1)]; }

    core::Services& m_services;
    PrintJournal& m_journal;
    const platform::WriteWatch& m_writes;
    std::function<qint64()> m_clock;
    std::function<void(int, const QString&, const QString&)> m_folderNotice;
    std::function<void(const QString&, bool)> m_folderTaken;
    bool m_running = false;
    int m_settleMs = 0;
    std::array<SlotFolder, 5> m_slots;
};

} // namespace quillmar::engine
