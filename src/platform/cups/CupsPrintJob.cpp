#include "platform/cups/CupsPrintJob.h"

namespace quillmar::platform {

CupsPrintJob::CupsPrintJob(CupsServer server, CupsDestination destination, int jobId)
    : m_server(std::move(server))
    , m_destination(std::move(destination))
    , m_jobId(jobId)
{
    m_piece.reserve(PieceSize);
}

CupsPrintJob::~CupsPrintJob()
{
    if (!m_done)
        cancel();
}

std::string CupsPrintJob::printerName() const
{
    return m_destination.description->use([](const cups_dest_t* dest, const cups_dinfo_t*) {
        return dest && dest->name ? std::string(dest->name) : std::string();
    });
}

void CupsPrintJob::startDocument(const std::string& name, const std::string& format)
{
    const http_status_t status = m_destination.description->use([&](cups_dest_t* dest, cups_dinfo_t* info) {
        return cupsStartDestDocument(
            m_destination.http.get(), dest, info, m_jobId, name.c_str(), format.c_str(), 0, nullptr, 1);
    });
    if (status != HTTP_STATUS_CONTINUE)
        throw refusal(cupsLastError(), printerName());
}

void CupsPrintJob::write(const char* data, std::size_t size)
{
    if (m_done)
        throw PrintError(PrintErrorText::WriteFailed, FailureWords::writeFailed());
    if (m_piece.size() + size > PieceSize)
        flush();
    if (size >= PieceSize)
        send(data, size);
    else
        m_piece.insert(m_piece.end(), data, data + size);
    m_written += size;
}

void CupsPrintJob::send(const char* data, std::size_t size)
{
    if (size > 0 && cupsWriteRequestData(m_destination.http.get(), data, size) != HTTP_STATUS_CONTINUE)
        throw PrintError(PrintErrorText::WriteFailed, FailureWords::writeFailed());
}

void CupsPrintJob::flush()
{
    send(m_piece.data(), m_piece.size());
    m_piece.clear();
}

void CupsPrintJob::finish()
{
    if (m_done)
        return;
    // The server would answer an empty document with "no file in print request" and keep
    // the job waiting for one: withdraw it instead, as there is nothing to print.
    if (m_written == 0) {
        cancel();
        return;
    }
    flush();
    const ipp_status_t status = m_destination.description->use([&](cups_dest_t* dest, cups_dinfo_t* info) {
        return cupsFinishDestDocument(m_destination.http.get(), dest, info);
    });
    if (status > IPP_STATUS_OK_CONFLICTING) {
        cancel();
        throw refusal(status, printerName());
    }
    m_done = true;
}

void CupsPrintJob::cancel()
{
    m_done = true;
    // Dropping the connection abandons the document's request; the job itself is then
    // cancelled over a fresh connection. A server that is gone has nothing left to print.
    m_destination.http.reset();
    if (const HttpPtr http = m_server.connect()) {
        m_destination.description->use(
            [&](cups_dest_t* dest, cups_dinfo_t*) { cupsCancelDestJob(http.get(), dest, m_jobId); });
    }
}

} // namespace quillmar::platform
