#include "platform/cups/CupsServer.h"

#include "platform/PrintSpooler.h"

#include <algorithm>
#include <charconv>

namespace quillmar::platform {

namespace {

// How long a connection attempt may take before the server counts as unreachable.
constexpr int ConnectTimeoutMs = 10000;

} // namespace

std::optional<CupsAddress> parseCupsAddress(const std::string& address, int defaultPort)
{
    const bool blank = std::any_of(
        address.begin(), address.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
    if (address.empty() || blank)
        return std::nullopt;
    if (address.front() == '/')
        return CupsAddress { address, defaultPort };
    // The host ends at the colon before the port; an IPv6 address has colons of its own
    // and is put in brackets.
    std::size_t hostEnd = 0;
    if (address.front() == '[') {
        hostEnd = address.find(']');
        if (hostEnd == std::string::npos || hostEnd == 1)
            return std::nullopt;
        ++hostEnd;
    } else {
        hostEnd = std::min(address.find(':'), address.size());
    }
    CupsAddress parts { address.substr(0, hostEnd), defaultPort };
    if (parts.host.empty())
        return std::nullopt;
    if (hostEnd == address.size())
        return parts;
    const char* first = address.data() + hostEnd + 1;
    const char* last = address.data() + address.size();
    const auto [end, error] = std::from_chars(first, last, parts.port);
    if (address[hostEnd] != ':' || first == last || error != std::errc() || end != last || parts.port < 1
        || parts.port > 65535)
        return std::nullopt;
    return parts;
}

CupsServer::CupsServer(std::string address)
    : m_address(std::move(address))
{ }

HttpPtr CupsServer::connect() const
{
    // Besides the connection, libcups keeps a server of its own for each thread, and some of
    // its calls compare the two: cupsCopyDestInfo takes a connection to another server than
    // its own for one to the printer itself and asks the wrong address. So the thread's
    // server is set to this one before every operation: first the system's, which also
    // gives the default port.
    cupsSetServer(nullptr);
    CupsAddress address;
    if (m_address.empty()) {
        // cupsServer() has already split a port off into ippPort().
        address = CupsAddress { cupsServer(), ippPort() };
    } else if (const auto given = parseCupsAddress(m_address, ippPort())) {
        cupsSetServer(m_address.c_str());
        address = *given;
    } else {
        return nullptr;
    }
    return HttpPtr(httpConnect2(address.host.c_str(), address.port, nullptr, AF_UNSPEC, cupsEncryption(), 1,
        ConnectTimeoutMs, nullptr));
}

std::string errorText(ipp_status_t status)
{
    if (status == IPP_STATUS_ERROR_NOT_FOUND || status == IPP_STATUS_ERROR_GONE)
        return PrintErrorText::PrinterGone;
    return PrintErrorText::refused(static_cast<int>(status));
}

PrintError refusal(ipp_status_t status, const std::string& printer)
{
    const auto cause = status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE
        ? ExplainedError::Cause::ServerUnreachable
        : ExplainedError::Cause::Other;
    return PrintError(errorText(status), FailureWords::ippStatus(static_cast<int>(status), printer), cause);
}

CupsDescription::CupsDescription(DestPtr dest, DestInfoPtr info)
    : m_dest(std::move(dest))
    , m_info(std::move(info))
{ }

std::shared_ptr<const CupsDescription> CupsDescriptions::find(const std::string& printer) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_kept.find(printer);
    return found == m_kept.end() ? nullptr : found->second;
}

void CupsDescriptions::keep(const std::string& printer, std::shared_ptr<const CupsDescription> description)
{
    const std::lock_guard lock(m_mutex);
    m_kept[printer] = std::move(description);
}

void CupsDescriptions::forget(const std::string& printer)
{
    const std::lock_guard lock(m_mutex);
    m_kept.erase(printer);
}

CupsDestination openDestination(const CupsServer& server, const std::string& printer, CupsDescriptions* kept)
{
    CupsDestination d;
    // Without a server every lookup below would answer "not found": tell it apart first.
    d.http = server.connect();
    if (!d.http)
        throw refusal(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE, printer);
    // An empty name would select the default printer.
    if (printer.empty())
        throw PrintError(PrintErrorText::PrinterGone, FailureWords::printerGone(printer));
    if (kept) {
        d.description = kept->find(printer);
        d.kept = d.description != nullptr;
        if (d.kept)
            return d;
    }
    DestPtr dest(cupsGetNamedDest(d.http.get(), printer.c_str(), nullptr));
    if (!dest)
        throw refusal(cupsLastError(), printer);
    DestInfoPtr info(cupsCopyDestInfo(d.http.get(), dest.get()));
    if (!info)
        throw refusal(cupsLastError(), printer);
    d.description = std::make_shared<const CupsDescription>(std::move(dest), std::move(info));
    if (kept)
        kept->keep(printer, d.description);
    return d;
}

} // namespace quillmar::platform
