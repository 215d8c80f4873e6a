#pragma once

#include "engine/JobChoice.h"
#include "platform/SpoolDirectory.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace quillmar::engine {

// The files that wait for the user, per slot, and the choices made for them. A choice holds
// for the file as it was when it was shown: a file changed since then waits anew. Runs on
// the manager's thread.
class UserChoices
{
public:
    // The choice for a ready file as found now (its stamp), if one was made for it.
    const JobChoice* choiceFor(int slot, const QString& file, const platform::FileStamp& stamp);
    // The file waits for the user. True the first time (the user is to be asked then), false
    // while it waits already.
    bool wait(int slot, const QString& file, const platform::FileStamp& stamp);
    bool waiting(int slot, const QString& file) const;
    // Takes the user's choice for a waiting file; false when the file does not wait (any more).
    bool decide(int slot, const QString& file, const JobChoice& choice);
    // A choice made ahead, for a file put back into the folder as it is now.
    void decideAhead(
        int slot, const QString& file, const platform::FileStamp& stamp, const JobChoice& choice);
    // The file was printed, written or set aside: what was kept for it goes.
    void done(int slot, const QString& file);
    // Only the files a listing of the slot found stay known.
    void keepOnly(int slot, const QSet<QString>& files);

private:
    struct Entry
    {
        platform::FileStamp stamp;
        bool decided = false;
        JobChoice choice;
    };
    static QString key(int slot, const QString& file) { return QString::number(slot) + u'/' + file; }
    QHash<QString, Entry> m_files;
};

} // namespace quillmar::engine
