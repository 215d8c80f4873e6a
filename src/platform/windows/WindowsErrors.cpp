/*
 * Translates Windows error codes into C errno values and Dutch messages through one table of known
 * codes, and turns paths into the long-path form that the wide Win32 file calls take. Codes
 * outside the table fall back to EIO and to a message carrying the bare number.
 */
#include "platform/windows/WindowsErrors.h"

#include <QDir>

#include <cerrno>
#include <windows.h>

namespace quillmar::platform {

namespace WindowsErrors {

namespace {

// One table row: a Windows code, the errno it maps to, and the message shown for it.
struct Known
{
    unsigned long code;
    int errorNumber;
    const char* words;
};

// The codes that file and print operations commonly meet.
constexpr Known KnownCodes[] = {
    { ERROR_FILE_NOT_FOUND, ENOENT, "het bestand bestaat niet" },
    { ERROR_PATH_NOT_FOUND, ENOENT, "de map bestaat niet" },
    { ERROR_ACCESS_DENIED, EACCES, "toegang geweigerd" },
    { ERROR_SHARING_VIOLATION, EBUSY, "het bestand is in gebruik door een ander programma" },
    { ERROR_LOCK_VIOLATION, EBUSY, "het bestand is vergrendeld door een ander programma" },
    { ERROR_DISK_FULL, ENOSPC, "de schijf is vol" },
    { ERROR_HANDLE_DISK_FULL, ENOSPC, "de schijf is vol" },
    { ERROR_WRITE_PROTECT, EROFS, "de schijf is tegen schrijven beveiligd" },
    { ERROR_FILE_EXISTS, EEXIST, "het bestand bestaat al" },
    { ERROR_ALREADY_EXISTS, EEXIST, "het bestand bestaat al" },
    { ERROR_INVALID_NAME, EINVAL, "ongeldige bestandsnaam" },
    { ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG, "de naam is te lang" },
    { ERROR_DIRECTORY, ENOTDIR, "geen map" },
    { ERROR_BAD_NETPATH, ENOENT, "het netwerkpad is niet gevonden" },
    { ERROR_BAD_NET_NAME, ENOENT, "de netwerknaam is niet gevonden" },
    { ERROR_NETNAME_DELETED, EIO, "de netwerkverbinding is verbroken" },
    { ERROR_NOT_READY, EIO, "het station is niet gereed" },
    { ERROR_CANT_ACCESS_FILE, ELOOP, "een koppeling wordt niet gevolgd" },
    { ERROR_NOT_ENOUGH_MEMORY, ENOMEM, "onvoldoende geheugen" },
    { ERROR_OUTOFMEMORY, ENOMEM, "onvoldoende geheugen" },
    { ERROR_INVALID_PRINTER_NAME, ENOENT, "de printer bestaat niet (meer)" },
    { ERROR_UNKNOWN_PRINTER_DRIVER, EIO, "het printerstuurprogramma is onbekend" },
    { ERROR_INVALID_DATATYPE, EIO, "de printer neemt geen onbewerkte (RAW) gegevens aan" },
    { ERROR_PRINTER_DELETED, ENOENT, "de printer is verwijderd" },
    { ERROR_SPOOL_FILE_NOT_FOUND, EIO, "het afdrukbestand van de spooler is verdwenen" },
    { ERROR_PRINT_CANCELLED, ECANCELED, "de afdruk is geannuleerd" },
    { ERROR_OUT_OF_PAPER, EIO, "de printer heeft geen papier" },
    { ERROR_PRINTQ_FULL, EIO, "de afdrukwachtrij is vol" },
    { RPC_S_SERVER_UNAVAILABLE, EIO, "de afdrukspooler (Print Spooler) draait niet" },
    { ERROR_NOT_SUPPORTED, EIO, "de printer ondersteunt dit niet" },
};

// Linear search in table order; the first matching row wins, and nullptr means the code is not
// listed.
const Known* find(unsigned long code)
{
    for (const Known& known : KnownCodes) {
        if (known.code == code)
            return &known;
    }
    return nullptr;
}

} // namespace

// Unknown codes become EIO, so a caller setting errno from this gets a nonzero value.
int toErrno(unsigned long code)
{
    const Known* known = find(code);
    return known ? known->errorNumber : EIO;
}

// Code 5 (ERROR_ACCESS_DENIED) gives "toegang geweigerd"; a code not in the table, say 1234, gives
// "Windows-fout 1234".
std::string words(unsigned long code)
{
    const Known* known = find(code);
    return known ? known->words : "Windows-fout " + std::to_string(code);
}

// Relative paths and drive-relative ones such as C:x get no prefix and so keep the usual length
// limit.
std::wstring widePath(const QString& path)
{
    // The prefix added below switches off the system's own path parsing, so dots and forward
    // slashes must be resolved here first.
    QString native = QDir::toNativeSeparators(QDir::cleanPath(path));
    // For example native C:\b becomes \\?\C:\b, and \\host\share\x becomes \\?\UNC\host\share\x,
    // which also lifts the MAX_PATH limit.
    if (native.startsWith(QLatin1String("\\\\?\\")))
        ; // prefixed already
    else if (native.startsWith(QLatin1String("\\\\")))
        native = QLatin1String("\\\\?\\UNC\\") + native.mid(2);
    else if (native.size() >= 3 && native.at(1) == u':' && native.at(2) == u'\\')
        native = QLatin1String("\\\\?\\") + native;
    return native.toStdWString();
}

} // namespace WindowsErrors

} // namespace quillmar::platform
