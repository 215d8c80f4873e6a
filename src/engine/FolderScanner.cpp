#include "engine/FolderScanner.h"

#include "core/Services.h"
#include "engine/FileArchive.h"
#include "engine/SpoolMask.h"
#include "platform/WriteWatch.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace quillmar::engine {

namespace {

// Running as root, a file is printed only when its owner could have put it into the folder
// (root, or a user with write and search permission on the folder) and it has no other
// name: a hard link made by a folder's writer to a file they cannot read (another user's
// file, a system file) would otherwise make root print it. Other users cannot give a file
// away to someone else, so the owner is the writer.
bool trustedAsRoot(const platform::SpoolDirectory& dir, const platform::FileStamp& stamp)
{
#ifdef _WIN32
    Q_UNUSED(dir);
    Q_UNUSED(stamp);
    return true;
#else
    if (::geteuid() != 0)
        return true;
    return stamp.links <= 1 && dir.ownerCouldWrite(stamp.owner);
#endif
}

const QString FolderBack = QStringLiteral("de map is er weer en wordt weer bewaakt");

// A folder found under a slot's path in place of the one the scanner took is that folder made
// anew (deleted and created again) when it lies at the same place, every link resolved, and
// belongs to the same owner or to us. A link to another folder, or a folder that another user
// made there, is not taken: root would print and delete files it was never meant to.
bool madeAnew(const platform::FileStamp& before, const QString& realPathBefore,
    const platform::FileStamp& now, const QString& realPathNow)
{
    if (realPathNow.isEmpty() || realPathNow != realPathBefore)
        return false;
#ifdef _WIN32
    Q_UNUSED(before);
    Q_UNUSED(now);
    return true;
#else
    return now.owner == before.owner || now.owner == ::geteuid();
#endif
}

} // namespace

FolderScanner::FolderScanner(core::Services& services, PrintJournal& journal,
    const platform::WriteWatch& writes, std::function<qint64()> clock)
    : m_services(services)
    , m_journal(journal)
    , m_writes(writes)
    , m_clock(std::move(clock))
{ }

void FolderScanner::forget()
{
    for (SlotFolder& slot : m_slots)
        slot = SlotFolder();
}

std::optional<platform::SpoolDirectory> FolderScanner::openFolder(int slot, const QString& folder)
{
    SlotFolder& state = slotFolder(slot);
    std::optional<platform::SpoolDirectory> dir = platform::SpoolDirectory::open(folder);
    state.looked = dir ? std::optional<platform::FileStamp>(dir->identity()) : std::nullopt;
    if (!dir) {
        if (m_running && state.folder && !state.gone) {
            state.gone = true;
            notice(slot, folder,
                QStringLiteral("de map is verdwenen; zodra ze er weer is, wordt ze weer bewaakt en "
                               "afgedrukt"));
        }
        return dir;
    }
    const QString realPath = QFileInfo(folder).canonicalFilePath();
    bool anew = false;
    if (!state.folder) {
        takeFolder(slot, *dir, realPath);
    } else if (!state.folder->sameFile(dir->identity())) {
        if (!madeAnew(*state.folder, state.realPath, dir->identity(), realPath)) {
            // Someone who may write the folder's parent swapped the folder (for a link to
            // another one, say): nothing is printed or deleted there until the next start.
            if (!state.swapReported) {
                state.swapReported = true;
                notice(slot, dir->folder(),
                    QStringLiteral("de map is sinds de start vervangen door een andere; er wordt niets "
                                   "uit afgedrukt tot de printmanager opnieuw start"));
            }
            return std::nullopt;
        }
        takeFolder(slot, *dir, realPath);
        anew = true;
        notice(slot, folder, FolderBack);
    } else if (state.gone) {
        state.gone = false;
        // Moved away and back, or made anew on the inode of the one that went.
        notice(slot, folder, FolderBack);
    }
    if (m_folderTaken)
        m_folderTaken(folder, anew);
    return dir;
}

void FolderScanner::takeFolder(int slot, const platform::SpoolDirectory& dir, const QString& realPath)
{
    SlotFolder& state = slotFolder(slot);
    state.folder = dir.identity();
    state.realPath = realPath;
    state.swapReported = false;
    state.gone = false;
    state.seen.clear();
}

void FolderScanner::notice(int slot, const QString& folder, const QString& words) const
{
    if (m_folderNotice)
        m_folderNotice(slot, folder, words);
}

bool FolderScanner::changedSinceListing(int slot, const QString& folder) const
{
    std::optional<platform::FileStamp> now = platform::StampOfPath(folder);
    if (now && now->kind != platform::FileStamp::Kind::Directory)
        now.reset();
    const std::optional<platform::FileStamp>& looked = m_slots[static_cast<std::size_t>(slot - 1)].looked;
    return now.has_value() != looked.has_value() || (now && !now->sameFile(*looked));
}

FolderScanner::Listing FolderScanner::list(
    int slot, const QString& folder, const SpoolMask& mask, platform::ExclusiveOpenTest& openTest)
{
    Listing listing;
    std::optional<platform::SpoolDirectory> opened = openFolder(slot, folder);
    if (opened)
        listing.dir = std::make_shared<const platform::SpoolDirectory>(std::move(*opened));
    QSet<QByteArray> present;
    QSet<QPair<quint64, quint64>> files;
    if (listing.dir) {
        const platform::SpoolDirectory& dir = *listing.dir;
        for (const platform::SpoolDirectory::Entry& entry : dir.entries()) {
            const QString name = QFile::decodeName(entry.name);
            if (!mask.matches(name))
                continue;
            // The folders where printed and skipped files are kept are no spool files.
            if (entry.stamp.kind == platform::FileStamp::Kind::Directory && FileArchive::isOwnFolder(name))
                continue;
            listing.rows.append({ name, stateOf(slot, dir, entry, openTest) });
            listing.names.append(entry.name);
            listing.stamps.append(entry.stamp);
            present.insert(entry.name);
            files.insert({ entry.stamp.device, entry.stamp.inode });
        }
        m_journal.keepOnly(slot, files);
    }
    slotFolder(slot).seen.removeIf([&](const auto& it) { return !present.contains(it.key()); });
    return listing;
}

core::FileState FolderScanner::stateOf(int slot, const platform::SpoolDirectory& dir,
    const platform::SpoolDirectory::Entry& entry, platform::ExclusiveOpenTest& openTest)
{
    const platform::FileStamp& stamp = entry.stamp;
    switch (stamp.kind) {
    case platform::FileStamp::Kind::Directory:
        return core::FileState::BeingAdded;
    case platform::FileStamp::Kind::Other:
        return core::FileState::NotAPlainFile;
    case platform::FileStamp::Kind::Regular:
        break;
    }
    if (!trustedAsRoot(dir, stamp))
        return core::FileState::NotAPlainFile;
    if (stamp.size <= 0)
        return core::FileState::BeingAdded;
    if (const auto journalled = m_journal.entryOf(stamp)) {
        PrintJournal::State known = journalled->state;
        if (known == PrintJournal::State::Sending) {
            // The manager ended while the file's job was on its way: the server tells.
            switch (settleServerJob(*journalled)) {
            case ServerJobSettled::Unknown:
                return core::FileState::BeingAdded;
            case ServerJobSettled::PrintAnew:
                return readyState(slot, dir, entry.name, openTest);
            case ServerJobSettled::Printed:
                known = PrintJournal::State::Printed;
                break;
            case ServerJobSettled::Kept:
                known = PrintJournal::State::Undeleted;
                break;
            }
        }
        if (known == PrintJournal::State::Undeleted)
            return core::FileState::PrintedNotRemoved;
        // Its job was accepted, but the manager ended before the file went: it goes now.
        switch (dir.removeIfSame(entry.name, stamp)) {
        case platform::SpoolDirectory::Removal::Removed:
        case platform::SpoolDirectory::Removal::Gone:
            m_journal.forget(stamp);
            return core::FileState::Printed;
        case platform::SpoolDirectory::Removal::Failed:
            m_journal.record(PrintJournal::State::Undeleted, slot, entry.name, stamp);
            return core::FileState::PrintedNotRemoved;
        case platform::SpoolDirectory::Removal::Replaced:
            break; // changed this very moment: a new job
        }
    }
    return readyState(slot, dir, entry.name, openTest);
}

// A file that the journal does not hold back: ready once its writer is done with it.
core::FileState FolderScanner::readyState(int slot, const platform::SpoolDirectory& dir,
    const QByteArray& name, platform::ExclusiveOpenTest& openTest)
{
    const platform::SpoolFile file = dir.openFile(name);
    if (!file.isOpen())
        return file.stamp().kind == platform::FileStamp::Kind::Other ? core::FileState::NotAPlainFile
                                                                     : core::FileState::BeingAdded;
    switch (openTest.heldByOthers(file.handle())) {
    case platform::ExclusiveOpenTest::Answer::Free:
        return core::FileState::Ready;
    case platform::ExclusiveOpenTest::Answer::Held:
        return core::FileState::BeingAdded;
    case platform::ExclusiveOpenTest::Answer::Unknown:
        break;
    }
    // Where neither test can see the writer (another user's file, when we may neither take a
    // lease on it nor look at that user's processes): the kernel's write and close events
    // tell for files written while the manager runs; for the others (there before the
    // start, or when events were lost) only time tells.
    switch (m_writes.lastSeen(dir.folder(), name)) {
    case platform::WriteWatch::Seen::Writing:
        return core::FileState::BeingAdded;
    case platform::WriteWatch::Seen::Closed:
        return core::FileState::Ready;
    case platform::WriteWatch::Seen::Nothing:
        break;
    }
    return isSettled(slot, name, file.stamp()) ? core::FileState::Ready : core::FileState::BeingAdded;
}

// A file counts as finished once it has stayed the same file with the same size and times
// for a whole settle delay.
bool FolderScanner::isSettled(int slot, const QByteArray& name, const platform::FileStamp& stamp)
{
    SlotFolder& state = slotFolder(slot);
    const qint64 now = m_clock();
    const auto it = state.seen.find(name);
    if (it == state.seen.end() || !it->stamp.unchanged(stamp)) {
        state.seen.insert(name, { stamp, now });
        return false;
    }
    return now - it->sinceMs >= m_settleMs;
}

} // namespace quillmar::engine
