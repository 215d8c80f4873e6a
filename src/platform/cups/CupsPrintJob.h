#pragma once

#include "platform/PrintSpooler.h"
#include "platform/cups/CupsServer.h"

#include <vector>

namespace quillmar::platform {

// A job created on a CUPS server whose one document streams to the server as it is
// written. The connection carries the document, so cancelling it takes a second one.
// Small writes are gathered into larger pieces first: libcups sends every piece of its
// size or more as a chunk of its own, three system calls each.
class CupsPrintJob : public PrintJob
{
public:
    // Takes over a job that the server has created (Create-Job answered with jobId).
    CupsPrintJob(CupsServer server, CupsDestination destination, int jobId);
    ~CupsPrintJob() override;
    CupsPrintJob(const CupsPrintJob&) = delete;
    CupsPrintJob& operator=(const CupsPrintJob&) = delete;

    // Opens the job's one document. Throws PrintError when the server refuses it.
    void startDocument(const std::string& name, const std::string& format);

    void write(const char* data, std::size_t size) override;
    void finish() override;
    int serverId() const override { return m_jobId; }

private:
    static constexpr std::size_t PieceSize = std::size_t { 64 } * 1024;

    void send(const char* data, std::size_t size);
    void flush();
    void cancel();
    std::string printerName() const;

    CupsServer m_server;
    CupsDestination m_destination;
    int m_jobId = 0;
    std::vector<char> m_piece;
    std::size_t m_written = 0;
    bool m_done = false; // finished or cancelled: nothing left to undo
};

} // namespace quillmar::platform
