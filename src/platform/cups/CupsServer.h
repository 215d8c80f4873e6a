#pragma once

#include "platform/PrintSpooler.h"

#include <cups/cups.h>

#include <memory>
#include <optional>
#include <string>

namespace quillmar::platform {

// Owning handles of libcups objects.
struct HttpCloser
{
    void operator()(http_t* http) const { httpClose(http); }
};
struct DestFreer
{
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct DestInfoFreer
{
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
using HttpPtr = std::unique_ptr<http_t, HttpCloser>;
using DestPtr = std::unique_ptr<cups_dest_t, DestFreer>;
using DestInfoPtr = std::unique_ptr<cups_dinfo_t, DestInfoFreer>;

// Where a CUPS server listens: a host name, an IPv4 address, an IPv6 address in brackets
// or a local socket path, and a port (unused for a socket).
struct CupsAddress
{
    std::string host;
    int port = 0;
};

// The parts of "host", "host:port", "[v6 address]:port" or "/socket/path"; nothing for a
// text that is none of these (an empty host, a port that is not a number from 1 to
// 65535, blanks). defaultPort is the port when none is given.
std::optional<CupsAddress> parseCupsAddress(const std::string& address, int defaultPort);

// The address of a CUPS server: a local socket path ("/run/cups/cups.sock") or "host[:port]".
// Empty means the one the system is set up for (CUPS_SERVER, client.conf, the default).
class CupsServer
{
public:
    explicit CupsServer(std::string address = {});

    // A new connection, or nullptr when no server answers or the address is none.
    HttpPtr connect() const;

private:
    std::string m_address;
};

// A printer opened on the server: the connection, the destination and its capabilities.
struct CupsDestination
{
    HttpPtr http;
    DestPtr dest;
    DestInfoPtr info;
};

// Opens a printer. Throws PrintError with the user's text when the server is unreachable,
// does not know the printer or does not describe it.
CupsDestination openDestination(const CupsServer& server, const std::string& printer);

// The PrintError text for a refusal of the server.
std::string errorText(ipp_status_t status);
// The PrintError for a refusal of the server about a printer: its text and its words.
PrintError refusal(ipp_status_t status, const std::string& printer);

} // namespace quillmar::platform
