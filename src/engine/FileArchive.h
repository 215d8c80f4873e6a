#pragma once

#include <QDateTime>
#include <QString>

namespace quillmar::core {
class Settings;
} // namespace quillmar::core

namespace quillmar::engine {

// Where spool files go instead of away. Printed files are kept for a while in a slot's
// archive folder when "ArchiefDagen" in section "Algemeen" is above 0, so that they can be
// printed again; a file the user skips is moved into "niet afgedrukt". Both folders lie in
// the spool folder, and the cycle does not list them. Nothing here overwrites a file: a name
// that is taken gets a number ("SP0001 (2).TXT"), and no link at a target or at either
// folder's name is followed.
namespace FileArchive {

inline const QString ArchiveFolderName = QStringLiteral("archief");
inline const QString SkippedFolderName = QStringLiteral("niet afgedrukt");

// Days printed files are kept; 0 (the default) deletes them after printing.
int keepDays(const core::Settings& settings);
// Whether an entry of a spool folder is one of the folders above.
bool isOwnFolder(const QString& name);

// Moves a spool file into the subfolder (made when missing) of its folder; answers the new
// path, or an empty text with the reason in words in error. The subfolder is never entered
// through a link and must belong to the spool folder's owner or to us (see SideFolder).
QString moveInto(const QString& path, const QString& subfolder, QString* error);
// Moves a printed file into its folder's archive, its name prefixed with the time.
QString archive(const QString& path, const QDateTime& now, QString* error);
// Deletes archived files older than days, within the archive folder opened as above.
void purge(const QString& spoolFolder, int days, const QDateTime& now);
// Copies a kept file back into a spool folder under its first name (or a free one), so that
// the cycle prints it again. Answers the new path, or empty with the reason in error.
QString putBack(const QString& keptCopy, const QString& spoolFolder, const QString& fileName, QString* error);

} // namespace FileArchive

} // namespace quillmar::engine
