#pragma once

#include <stdexcept>
#include <string>

namespace quillmar::platform {

// A failure of an output path: its own text (the message the program has always shown, such
// as "Fout: 1286") and, where known, the reason in words the user understands ("printer
// weigert opdrachten (kantoor)"). The words are what the status list, the tray and the
// history show; logs put them after the text.
class ExplainedError : public std::runtime_error
{
public:
    enum class Cause {
        Other,
        ServerUnreachable, // no print server answered: worth trying again once it is back
        Cancelled, // the job was called off (the manager stopped or the program ends)
        Changed, // the spool file changed while it printed: called off, printed anew when ready
        OutOfMemory, // too large to lay out: tried again only when asked or when the file changes
    };

    explicit ExplainedError(const std::string& text, std::string words = {}, Cause cause = Cause::Other)
        : std::runtime_error(text)
        , m_words(std::move(words))
        , m_cause(cause)
    { }

    const std::string& words() const { return m_words; }
    Cause cause() const { return m_cause; }

private:
    std::string m_words;
    Cause m_cause;
};

// Every failure the program explains, in Dutch words, in one place.
namespace FailureWords {

// An IPP status code a print server answered (or that stands for no answer at all).
std::string ippStatus(int status, const std::string& printer);
// The printer is unknown to the server.
std::string printerGone(const std::string& printer);
// The printer does not lay the program's formatted pages (PDF) onto paper; what to choose
// instead. Its words depend on the print spooler of the platform.
std::string noPdfOnPaper(const std::string& printer);
// The connection broke while the job's bytes were sent.
std::string writeFailed();
// An operating-system error number of a file operation.
std::string fileError(int error);
// Why a file cannot be created in a folder: the folder is missing, no folder, or not
// writable (with the system's reason). Empty when nothing is wrong with the folder itself.
std::string folderProblem(const std::string& folder);

} // namespace FailureWords

} // namespace quillmar::platform
