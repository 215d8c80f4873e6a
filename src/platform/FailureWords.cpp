/*
 * Turns print-server status codes, system error numbers and folder checks into the Dutch words the
 * user sees. ippStatus looks a code up in a fixed table and puts the printer's name in place of
 * %p; a code not in the table gets a general refusal with the code in decimal. folderProblem
 * checks first that the path is a folder and then that it is writable, and words any system error
 * through fileError, which gives a known wording or the bare number.
 */
#include "platform/FailureWords.h"

#include <cerrno>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace quillmar::platform {

namespace FailureWords {

namespace {

// IPP status codes (RFC 8011 and the CUPS extensions), as numbers so that this file needs
// no print-server headers.
struct IppWords
{
    int status;
    const char* words; // "%p" stands for the printer's name
};

// Searched in order by ippStatus, so a code listed twice would get its first words; 0x0406 and
// 0x0407 deliberately share one text.
constexpr IppWords IppTable[] = {
    { 0x0400, "de printserver begrijpt de opdracht niet" },
    { 0x0401, "de printserver weigert de opdracht (geen toestemming)" },
    { 0x0402, "de printserver vraagt om aanmelding" },
    { 0x0403, "geen toestemming om op printer %p af te drukken" },
    { 0x0404, "printer %p kan deze opdracht niet uitvoeren" },
    { 0x0406, "printer %p bestaat niet (meer) op de printserver" },
    { 0x0407, "printer %p bestaat niet (meer) op de printserver" },
    { 0x0408, "opdracht is te groot voor de printserver" },
    { 0x040A, "printer %p neemt dit soort document niet aan" },
    { 0x040B, "printer %p kent een gekozen instelling niet (papier, invoer of afdrukstand)" },
    { 0x0500, "interne fout van de printserver" },
    { 0x0501, "de printserver kent deze opdracht niet" },
    { 0x0502, "printserver niet bereikbaar" },
    { 0x0503, "de printserver spreekt een andere versie van het protocol" },
    { 0x0504, "printer %p meldt een storing" },
    { 0x0505, "tijdelijke storing van de printserver" },
    { 0x0506, "printer weigert opdrachten (%p)" },
    { 0x0507, "printserver is bezet" },
    { 0x0508, "opdracht is geannuleerd" },
    { 0x1000, "aanmelding bij de printserver is afgebroken" },
    { 0x1001, "de beveiligde verbinding met de printserver is mislukt" },
    { 0x1002, "de printserver vraagt om een beveiligde verbinding" },
};

// Only the first %p is replaced; words without one come back unchanged, so "printer %p meldt een
// storing" with printer "kantoor" gives "printer kantoor meldt een storing".
std::string withPrinter(const char* words, const std::string& printer)
{
    std::string text = words;
    const auto at = text.find("%p");
    if (at != std::string::npos)
        text.replace(at, 2, printer);
    return text;
}

// On success error is set to 0, which lets folderProblem tell "exists but is no folder" apart from
// a stat that failed; stat follows a symbolic link, so a link to a folder counts as a folder.
bool isFolder(const std::string& path, int* error)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0) {
        *error = errno;
        return false;
    }
    *error = 0;
    return (info.st_mode & S_IFMT) == S_IFDIR;
}

// Creating an entry in a POSIX folder needs both write and search permission, hence W_OK | X_OK;
// the Windows mode 2 asks for write access only.
bool writable(const std::string& folder, int* error)
{
#ifdef _WIN32
    const bool ok = ::_access(folder.c_str(), 2) == 0;
#else
    const bool ok = ::access(folder.c_str(), W_OK | X_OK) == 0;
#endif
    *error = ok ? 0 : errno;
    return ok;
}

} // namespace

std::string ippStatus(int status, const std::string& printer)
{
    for (const IppWords& entry : IppTable) {
        if (entry.status == status)
            return withPrinter(entry.words, printer);
    }
    // An unlisted status, say 1286, yields "... (code 1286)".
    return "de printserver weigert de opdracht (code " + std::to_string(status) + ")";
}

std::string printerGone(const std::string& printer)
{
    // Reuses the table's 0x0406 entry, so these words always match what ippStatus gives for that
    // code.
    return ippStatus(0x0406, printer);
}

std::string writeFailed()
{
    return "verbinding met de printserver verbroken tijdens het verzenden";
}

// EDQUOT and ELOOP are only handled where the platform's errno.h defines them; everything else
// unknown keeps its number in the text.
std::string fileError(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return "toegang geweigerd";
    case ENOENT:
        return "bestaat niet";
    case ENOTDIR:
        return "een deel van het pad is geen map";
    case EISDIR:
        return "is een map";
    case ENOSPC:
        return "schijf vol";
#ifdef EDQUOT
    case EDQUOT:
        return "schijfruimte van de gebruiker op";
#endif
    case EROFS:
        return "alleen-lezen bestandssysteem";
    case EIO:
        return "lees- of schrijffout op de schijf";
    case EBUSY:
    case ETXTBSY:
        return "in gebruik door een ander programma";
    case ENAMETOOLONG:
        return "naam te lang";
    case EMFILE:
    case ENFILE:
        return "te veel open bestanden";
#ifdef ELOOP
    case ELOOP:
        return "te veel symbolische koppelingen";
#endif
    default:
        return "onbekende fout (" + std::to_string(error) + ")";
    }
}

// Order matters: a missing folder is reported by name, a failed stat with its reason, and error 0
// after a failed isFolder means the path exists but is no folder.
std::string folderProblem(const std::string& folder)
{
    int error = 0;
    if (!isFolder(folder, &error)) {
        if (error == ENOENT)
            return "map " + folder + " bestaat niet";
        if (error != 0)
            return "map " + folder + " is niet bereikbaar: " + fileError(error);
        return folder + " is geen map";
    }
    // Only reached for a real folder, so a write failure here is about permissions or the file
    // system, not about the path.
    if (!writable(folder, &error))
        return "map " + folder + " is niet schrijfbaar: " + fileError(error);
    // An empty text is the signal that nothing is wrong with the folder.
    return {};
}

} // namespace FailureWords

} // namespace quillmar::platform
