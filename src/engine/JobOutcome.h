#pragma once

#include "core/FileState.h"

#include <QDateTime>
#include <QString>

namespace quillmar::engine {

// What became of one spool file: printed (or written as PDF), failed, set aside by the user,
// or called off by Stop. The engine reports one for every attempt; the window, the tray, the headless log
// and the job history all show the same one.
struct JobOutcome
{
    using Result = core::OutcomeResult;

    QDateTime time;
    int slot = 0;
    QString file; // the spool file's name, without folder
    QString target; // the printer, or the PDF file for a PDF slot
    qint64 bytes = 0; // size of the spool file
    int pages = 0; // pages laid out (formatted and PDF jobs); 0 where not known, as for raw jobs
    Result result = Result::Printed;
    QString reason; // in the user's words; empty when nothing went wrong
    QString keptCopy; // where a copy of the file is kept (archive, "niet afgedrukt"), if anywhere
    int attempts = 0; // of a failure: the failures in a row so far (1 for the first)

    bool targetIsPdf() const { return target.endsWith(QStringLiteral(".PDF"), Qt::CaseInsensitive); }
};

} // namespace quillmar::engine
