#include "platform/cups/CupsServer.h"

#include "platform/PrintSpooler.h"

#include <cstdlib>

namespace {

// How long a connection attempt may take before the server counts as unreachable.
constexpr int ConnectTimeoutMs = 10000;

} // namespace

CupsServer::CupsServer(std::string address)
    : m_address(std::move(address))
{ }

HttpPtr CupsServer::connect() const
{
    std::string host = m_address;
    int port = ippPort();
    if (host.empty()) {
        // cupsServer() has already split a port off into ippPort().
        host = cupsServer();
    } else if (host.front() != '/') {
        const auto colon = host.rfind(':');
        if (colon != std::string::npos && host.find(']', colon) == std::string::npos) {
            port = std::atoi(host.c_str() + colon + 1);
            host.resize(colon);
        }
    }
    return HttpPtr(
        httpConnect2(host.c_str(), port, nullptr, AF_UNSPEC, cupsEncryption(), 1, ConnectTimeoutMs, nullptr));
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

CupsDestination openDestination(const CupsServer& server, const std::string& printer)
{
    CupsDestination d;
    // Without a server every lookup below would answer "not found": tell it apart first.
    d.http = server.connect();
    if (!d.http)
        throw refusal(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE, printer);
    // An empty name would select the default printer.
    if (printer.empty())
        throw PrintError(PrintErrorText::PrinterGone, FailureWords::printerGone(printer));
    d.dest.reset(cupsGetNamedDest(d.http.get(), printer.c_str(), nullptr));
    if (!d.dest)
        throw refusal(cupsLastError(), printer);
    d.info.reset(cupsCopyDestInfo(d.http.get(), d.dest.get()));
    if (!d.info)
        throw refusal(cupsLastError(), printer);
    return d;
}
