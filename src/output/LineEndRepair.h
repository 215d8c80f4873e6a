#pragma once

#include <QByteArray>

namespace quillmar::output {

// The one change raw printing makes to a spool file's bytes: every CR LF CR becomes CR LF.
// Scans from the start without overlaps (the scan goes on after each replaced sequence) and
// stops at the first zero byte; the bytes from there on pass unchanged.
//   A CR LF CR B -> A CR LF B;  CR LF CR LF -> CR LF LF;  CR LF CR LF CR -> CR LF LF CR
QByteArray repairLineEnds(const QByteArray& block);

// The same repair of the block [from, end), written to out, which may be from itself or lie
// before it (the repair only shortens, so it never overtakes what it reads). Bytes already in
// their place are not copied. Answers the end of what was written.
char* repairLineEndsInto(const char* from, const char* end, char* out);

} // namespace quillmar::output
