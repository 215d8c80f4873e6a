#pragma once

#include <QString>

#include <string>

namespace quillmar::reportjobs {

// Job files are single-byte text, kept as bytes all the way into the tables. Only where a
// value is shown (report pages, the designer) or names a file are the bytes read as text,
// in the Windows code page the DOS programs' Windows counterparts use (windows-1252).
QString JobTextToString(const std::string& bytes);

} // namespace quillmar::reportjobs
