#pragma once

#include <QString>

#include <functional>

namespace quillmar::engine {

// How a job on the job thread ended, as the manager's thread settles it.
struct JobResult
{
    enum class End {
        Printed, // handed over whole
        Declined, // the output path printed nothing and named no failure
        Failed, // a failure: message and words say what
        CalledOff, // withdrawn by Stop or by the program's end; the file stays
        FileChanged, // the file changed while it printed; printed anew once it is ready
    };
    End end = End::Declined;
    QString message; // of a failure: its own text
    QString words; // of a failure or a job called off: the reason in words
    bool serverDown = false; // no print server answered: tried again as soon as one does
    bool tooLarge = false; // out of memory: tried again only when asked or when the file changes
    QString notes; // of a printed job: what the output path remarked on the way
    int pages = 0; // pages laid out (formatted and PDF jobs)
    QString written; // the PDF file written, under its final name

    // Runs print (true: printed) and makes the result of how it ended, exceptions included.
    static JobResult of(const std::function<bool()>& print);
};

} // namespace quillmar::engine
