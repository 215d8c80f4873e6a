#pragma once

#include <QString>

namespace quillmar::engine {

// What the user decided for a file of a slot that shows each file first or asks for its
// printer.
struct JobChoice
{
    enum class Kind {
        Print, // on paper (or into the slot's PDF folder), as below
        SavePdf, // written as a PDF file under pdfFile instead of printed
        Skip, // set aside into "niet afgedrukt", as a stuck file is
    };
    Kind kind = Kind::Print;
    // Print: the printer to print on, on paper also in a PDF slot; empty for the slot's own
    // path (its printer, or its PDF folder).
    QString printer;
    // Print: how often the whole job prints (each time with the copies the job itself asks).
    int copies = 1;
    QString pdfFile; // SavePdf: the file to write (never replaced: a free name beside it)
};

} // namespace quillmar::engine
