#pragma once

#include <QString>

namespace quillmar::core {

// A settings file may be a symbolic link (to a file kept elsewhere, under version control
// say). The link is followed once, at the start: every read and every save then goes to the
// file it leads to, and a save writes its new file beside that file, so the link stays a
// link and the real file gets every change. A link is followed only when it belongs to root
// or to this program's user, or when its owner may write the folder it leads to: a link that
// someone planted to make this program (often root) replace a file he may not write is
// refused, and problem says so; the path is then answered as it was.
QString ResolveSettingsLink(const QString& path, QString* problem);

} // namespace quillmar::core
