#pragma once

#include "platform/PrintSpooler.h"

#include <cups/cups.h>

#include <map>
#include <memory>
#include <mutex>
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

// What the server told of a printer: its destination and its capabilities. libcups fills
// caches of its own inside them (media lists, localized names) as they are used, so every use
// goes through use(), one thread at a time.
class CupsDescription
{
public:
    CupsDescription(DestPtr dest, DestInfoPtr info);

    // Calls f(dest, info) and returns what it returns.
    template <typename F> auto use(F f) const
    {
        const std::lock_guard lock(m_mutex);
        return f(m_dest.get(), m_info.get());
    }

private:
    mutable std::mutex m_mutex;
    DestPtr m_dest;
    DestInfoPtr m_info;
};

// The descriptions of the printers that a spooler keeps while it lives (one spooler cycle):
// each printer is described by the server once, not for every question or job.
class CupsDescriptions
{
public:
    // The printer's kept description; nothing when none is kept.
    std::shared_ptr<const CupsDescription> find(const std::string& printer) const;
    void keep(const std::string& printer, std::shared_ptr<const CupsDescription> description);
    // Drops the printer's description, so the next use asks the server again.
    void forget(const std::string& printer);

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<const CupsDescription>> m_kept;
};

// A printer opened on the server: a connection of its own and the printer's description.
struct CupsDestination
{
    HttpPtr http;
    std::shared_ptr<const CupsDescription> description;
    bool kept = false; // the description was kept from before, not asked now
};

// Opens a printer. Throws PrintError with the user's text when the server is unreachable,
// does not know the printer or does not describe it. With kept, a description kept there
// serves, and one asked now is kept there.
CupsDestination openDestination(
    const CupsServer& server, const std::string& printer, CupsDescriptions* kept = nullptr);

// The PrintError text for a refusal of the server.
std::string errorText(ipp_status_t status);
// The PrintError for a refusal of the server about a printer: its text and its words.
PrintError refusal(ipp_status_t status, const std::string& printer);

} // namespace quillmar::platform
