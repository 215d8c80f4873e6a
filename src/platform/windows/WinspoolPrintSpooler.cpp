/*
 * Adapts the Windows print spooler to PrintSpooler: it lists printers, the default printer, paper
 * sizes and trays, and starts raw print jobs. Printer names travel as UTF-8 and are turned into
 * wide strings with Qt at each API call. Printer wraps an open handle used by both the queries and
 * the jobs, and capability runs the two-call pattern of DeviceCapabilitiesW. WinspoolJob opens a
 * document and a page when it is built and streams bytes with WritePrinter. It then either ends
 * the page and document in finish or aborts the job, also from its destructor. Spooler refusals
 * are turned into PrintError by refusal.
 */
#include "platform/windows/WinspoolPrintSpooler.h"

#include "platform/windows/WindowsErrors.h"

#include <QString>

#include <windows.h>
#include <winspool.h>

namespace quillmar::platform {

namespace {

// Reads the bytes as UTF-8 through QString and gives the wide form that the W functions of
// winspool take.
std::wstring wide(const std::string& utf8)
{
    return QString::fromStdString(utf8).toStdWString();
}

// With the default length the text runs up to its terminating zero; with a given length it may
// hold no zero at all, as a fixed-width name does.
std::string utf8(const wchar_t* text, std::size_t length = std::wstring::npos)
{
    const std::wstring_view view
        = length == std::wstring::npos ? std::wstring_view(text) : std::wstring_view(text, length);
    return QString::fromWCharArray(view.data(), static_cast<qsizetype>(view.size())).toStdString();
}

// A fixed-width name out of DeviceCapabilities' list, which need not end in a zero.
std::string fixedName(const wchar_t* field, std::size_t width)
{
    // Stops at the first zero or at width, so a name filling all its slots is read whole without
    // running into the next entry.
    std::size_t length = 0;
    while (length < width && field[length])
        ++length;
    return utf8(field, length);
}

// Gone printers get their own error text. An unreachable RPC server is marked as such so callers
// can tell it apart; every other code keeps its number and the Windows words for it.
PrintError refusal(DWORD code, const std::string& printer)
{
    if (code == ERROR_INVALID_PRINTER_NAME || code == ERROR_PRINTER_DELETED)
        return PrintError(PrintErrorText::PrinterGone, "printer " + printer + " bestaat niet (meer)");
    const ExplainedError::Cause cause = code == RPC_S_SERVER_UNAVAILABLE
        ? ExplainedError::Cause::ServerUnreachable
        : ExplainedError::Cause::Other;
    return PrintError(PrintErrorText::refused(static_cast<int>(code)),
        WindowsErrors::words(code) + " (" + printer + ")", cause);
}

// An open printer handle, closed with the object.
class Printer
{
public:
    explicit Printer(const std::string& name, bool raw = false)
    {
        std::wstring wname = wide(name);
        // A writable array, because PRINTER_DEFAULTSW holds a non-const pointer; a null data type
        // leaves the printer's own default.
        wchar_t rawType[] = L"RAW";
        PRINTER_DEFAULTSW defaults { raw ? rawType : nullptr, nullptr, PRINTER_ACCESS_USE };
        // A failed open leaves the handle null, which operator bool reports; the caller reads
        // GetLastError right after.
        if (!OpenPrinterW(wname.data(), &m_handle, &defaults))
            m_handle = nullptr;
    }
    ~Printer()
    {
        if (m_handle)
            ClosePrinter(m_handle);
    }
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    HANDLE handle() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

    // The port DeviceCapabilities wants beside the name; empty when unknown.
    std::wstring port() const
    {
        DWORD needed = 0;
        // The first call, with no buffer, only learns the size that PRINTER_INFO_2W and its
        // strings need; the second call fills them.
        GetPrinterW(m_handle, 2, nullptr, 0, &needed);
        if (needed == 0)
            return {};
        std::vector<BYTE> buffer(needed);
        if (!GetPrinterW(m_handle, 2, buffer.data(), needed, &needed))
            return {};
        const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
        // The port string lives inside the buffer, so it is copied into the result before the
        // buffer goes.
        return info->pPortName ? info->pPortName : L"";
    }

private:
    HANDLE m_handle = nullptr;
};

// One list of DeviceCapabilities, of width elements of T each.
template <typename T>
std::vector<T> capability(
    const std::wstring& printer, const std::wstring& port, WORD what, std::size_t width = 1)
{
    // DeviceCapabilitiesW takes a null port when none is known.
    const wchar_t* portName = port.empty() ? nullptr : port.c_str();
    // A null output buffer makes the call answer only the number of entries; zero or -1 means the
    // printer gives none.
    const int count = DeviceCapabilitiesW(printer.c_str(), portName, what, nullptr, nullptr);
    if (count <= 0)
        return {};
    // Each entry takes width elements: DC_PAPERNAMES with width 64 and 3 papers needs 192 wide
    // characters.
    std::vector<T> items(static_cast<std::size_t>(count) * width);
    // If the second call answers a different count, an empty list is returned rather than items
    // that may not match.
    if (DeviceCapabilitiesW(
            printer.c_str(), portName, what, reinterpret_cast<wchar_t*>(items.data()), nullptr)
        != count)
        return {};
    return items;
}

// A raw job: StartDocPrinter with data type "RAW", WritePrinter as the bytes come.
class WinspoolJob : public PrintJob
{
public:
    WinspoolJob(const std::string& printer, const std::string& jobName)
        : m_name(printer)
        , m_printer(printer, true)
    {
        // The printer was opened with data type RAW; if that failed, the constructor throws with
        // the code the open left.
        if (!m_printer)
            throw refusal(GetLastError(), printer);
        std::wstring document = wide(jobName);
        wchar_t rawType[] = L"RAW";
        DOC_INFO_1W info { document.data(), nullptr, rawType };
        // A zero job id means the spooler refused the document.
        m_jobId = StartDocPrinterW(m_printer.handle(), 1, reinterpret_cast<BYTE*>(&info));
        if (m_jobId == 0)
            throw refusal(GetLastError(), printer);
        if (!StartPagePrinter(m_printer.handle())) {
            // The code is taken before cancel, because its AbortPrinter call may overwrite the
            // last error.
            const DWORD code = GetLastError();
            cancel();
            throw refusal(code, printer);
        }
    }

    ~WinspoolJob() override
    {
        // A job neither finished nor cancelled, for example after a write threw, is aborted here.
        if (!m_done)
            cancel();
    }

    void write(const char* data, std::size_t size) override
    {
        // Writing after finish or cancel is refused.
        if (m_done)
            throw PrintError(PrintErrorText::WriteFailed, FailureWords::writeFailed());
        while (size > 0) {
            // At most 1 MiB goes out per call, so the count always fits the DWORD that
            // WritePrinter takes; 3 MiB need at least three calls.
            const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20));
            DWORD written = 0;
            // A call that reports zero bytes written counts as a failure, so the loop cannot spin
            // without progress.
            if (!WritePrinter(m_printer.handle(), const_cast<char*>(data), piece, &written) || written == 0)
                throw PrintError(PrintErrorText::WriteFailed,
                    "de printer neemt de gegevens niet aan: " + WindowsErrors::words(GetLastError()) + " ("
                        + m_name + ")");
            data += written;
            size -= written;
            // Counts what reached the spooler, so that finish can tell an empty job.
            m_written += written;
        }
    }

    void finish() override
    {
        if (m_done)
            return;
        // Nothing to print: the job is withdrawn instead of printing an empty page.
        if (m_written == 0) {
            cancel();
            return;
        }
        // The page is ended before the document; if either step fails, the job is aborted and the
        // spooler's code is thrown.
        if (!EndPagePrinter(m_printer.handle()) || !EndDocPrinter(m_printer.handle())) {
            const DWORD code = GetLastError();
            cancel();
            throw refusal(code, m_name);
        }
        m_done = true;
    }

private:
    void cancel()
    {
        // Set first, so that the destructor and later calls leave the job alone even when aborting
        // fails.
        m_done = true;
        // The spooler deletes the job with what it received so far.
        AbortPrinter(m_printer.handle());
    }

    std::string m_name;
    Printer m_printer;
    DWORD m_jobId = 0;
    std::size_t m_written = 0;
    bool m_done = false;
};

} // namespace

// A host name becomes \\host, the form EnumPrintersW takes for a server; an empty name keeps this
// computer.
WinspoolPrintSpooler::WinspoolPrintSpooler(std::string server)
    : m_server(server.empty() ? std::wstring() : L"\\\\" + wide(server))
{ }

bool WinspoolPrintSpooler::reachable()
{
    DWORD needed = 0;
    DWORD count = 0;
    // This computer lists its own printers and connections; a server is asked by its name.
    const DWORD flags = m_server.empty() ? PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS : PRINTER_ENUM_NAME;
    wchar_t* server = m_server.empty() ? nullptr : const_cast<wchar_t*>(m_server.c_str());
    // A size-only query at level 4. Success means there is nothing to list, and
    // ERROR_INSUFFICIENT_BUFFER means there is something; both show that the spooler answered.
    if (EnumPrintersW(flags, server, 4, nullptr, 0, &needed, &count))
        return true;
    return GetLastError() == ERROR_INSUFFICIENT_BUFFER;
}

std::vector<std::string> WinspoolPrintSpooler::printerNames()
{
    const DWORD flags = m_server.empty() ? PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS : PRINTER_ENUM_NAME;
    wchar_t* server = m_server.empty() ? nullptr : const_cast<wchar_t*>(m_server.c_str());
    DWORD needed = 0;
    DWORD count = 0;
    // This first call only sets needed; zero means no printers or a failed call, and both give an
    // empty list.
    EnumPrintersW(flags, server, 4, nullptr, 0, &needed, &count);
    std::vector<std::string> names;
    if (needed == 0)
        return names;
    std::vector<BYTE> buffer(needed);
    if (!EnumPrintersW(flags, server, 4, buffer.data(), needed, &needed, &count))
        return names;
    // The buffer begins with count PRINTER_INFO_4W entries, whose name strings point into the rest
    // of it.
    const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        if (info[i].pPrinterName)
            names.push_back(utf8(info[i].pPrinterName));
    }
    return names;
}

std::string WinspoolPrintSpooler::defaultPrinterName()
{
    // GetDefaultPrinterW only knows this computer's default, so a server spooler answers none.
    if (!m_server.empty())
        return {};
    DWORD size = 0;
    // size comes back in characters, the terminating zero included.
    GetDefaultPrinterW(nullptr, &size);
    if (size == 0)
        return {};
    std::wstring name(size, L'\0');
    if (!GetDefaultPrinterW(name.data(), &size))
        return {};
    // c_str stops at the zero, which drops the terminator that size counted.
    return utf8(name.c_str());
}

std::vector<Paper> WinspoolPrintSpooler::papers(const std::string& printer)
{
    std::vector<Paper> papers;
    // DeviceCapabilitiesW takes no handle; the printer is opened to learn its port and to answer
    // nothing for an unknown printer.
    const Printer open(printer);
    if (!open)
        return papers;
    const std::wstring name = wide(printer);
    const std::wstring port = open.port();
    const auto ids = capability<WORD>(name, port, DC_PAPERS);
    const auto names = capability<wchar_t>(name, port, DC_PAPERNAMES, 64);
    const auto sizes = capability<POINT>(name, port, DC_PAPERSIZE);
    // The three lists describe the same papers index by index, so any mismatch in their lengths
    // gives no papers rather than mixed entries.
    if (ids.empty() || names.size() != ids.size() * 64 || sizes.size() != ids.size())
        return papers;
    // DC_PAPERSIZE gives tenths of a millimetre: 2100 tenths (210 mm) become 2100 * 72 / 254 ≈
    // 595.3 points.
    constexpr double PointsPerTenthMm = 72.0 / 254.0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        Paper paper;
        // The id is the Windows paper number written in decimal.
        paper.id = std::to_string(ids[i]);
        paper.name = fixedName(&names[i * 64], 64);
        paper.widthPt = sizes[i].x * PointsPerTenthMm;
        paper.heightPt = sizes[i].y * PointsPerTenthMm;
        papers.push_back(std::move(paper));
    }
    return papers;
}

std::vector<PaperSource> WinspoolPrintSpooler::paperSources(const std::string& printer)
{
    std::vector<PaperSource> sources;
    const Printer open(printer);
    if (!open)
        return sources;
    const std::wstring name = wide(printer);
    const std::wstring port = open.port();
    const auto ids = capability<WORD>(name, port, DC_BINS);
    // Tray names are 24 wide characters each and need no zero at the end.
    const auto names = capability<wchar_t>(name, port, DC_BINNAMES, 24);
    if (ids.empty() || names.size() != ids.size() * 24)
        return sources;
    for (std::size_t i = 0; i < ids.size(); ++i)
        sources.push_back({ std::to_string(ids[i]), fixedName(&names[i * 24], 24) });
    return sources;
}

bool WinspoolPrintSpooler::printsPdf(const std::string& printer)
{
    // Windows printers take the printer's own language, or pages painted through their
    // driver; a PDF document would reach the paper as its bytes.
    Q_UNUSED(printer);
    return false;
}

std::unique_ptr<PrintJob> WinspoolPrintSpooler::startJob(
    const std::string& printer, const std::string& jobName, const JobOptions& options)
{
    // The options are not used; the job prints the bytes exactly as they are written.
    Q_UNUSED(options);
    return std::make_unique<WinspoolJob>(printer, jobName);
}

} // namespace quillmar::platform
