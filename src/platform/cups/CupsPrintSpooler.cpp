#include "platform/cups/CupsPrintSpooler.h"

#include "platform/cups/CupsPrintJob.h"
#include "platform/cups/ReadableNames.h"

#include <optional>
#include <set>
#include <string_view>

namespace quillmar::platform {

namespace {

double toPoints(int hundredthsOfMm)
{
    return hundredthsOfMm * 72.0 / 2540.0;
}

// The printer for a query, or nothing when it cannot be described (queries answer empty).
std::optional<CupsDestination> queryDestination(
    const CupsServer& server, const std::string& printer, CupsDescriptions* kept)
{
    try {
        return openDestination(server, printer, kept);
    } catch (const PrintError&) {
        return std::nullopt;
    }
}

// Job options in the form CUPS takes them. A paper source goes into media-col, the only
// form that reaches PPD drivers and IPP printers alike; with a paper, the paper's size
// goes with it, as media and media-col together are not allowed.
class CupsOptions
{
public:
    CupsOptions(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, const JobOptions& job)
    {
        cups_size_t size {};
        const bool sized = !job.paperId.empty()
            && cupsGetDestMediaByName(http, dest, info, job.paperId.c_str(), CUPS_MEDIA_FLAGS_DEFAULT, &size);
        if (!job.paperSourceId.empty() && sized) {
            add("media-col",
                "{media-size={x-dimension=" + std::to_string(size.width) + " y-dimension="
                    + std::to_string(size.length) + "} media-source=" + job.paperSourceId + "}");
        } else {
            if (!job.paperId.empty())
                add("media", job.paperId);
            if (!job.paperSourceId.empty())
                add("media-col", "{media-source=" + job.paperSourceId + "}");
        }
        if (job.landscape)
            add("orientation-requested", std::to_string(IPP_ORIENT_LANDSCAPE));
        if (job.copies > 1)
            add("copies", std::to_string(job.copies));
        if (!job.sides.empty())
            add("sides", job.sides);
    }
    ~CupsOptions() { cupsFreeOptions(m_count, m_options); }
    CupsOptions(const CupsOptions&) = delete;
    CupsOptions& operator=(const CupsOptions&) = delete;

    int count() const { return m_count; }
    cups_option_t* options() const { return m_options; }

private:
    void add(const char* name, const std::string& value)
    {
        m_count = cupsAddOption(name, value.c_str(), m_count, &m_options);
    }

    int m_count = 0;
    cups_option_t* m_options = nullptr;
};

// Creates a job on the opened printer: IPP_STATUS_OK with its number in jobId, or the
// server's refusal.
ipp_status_t createJob(
    const CupsDestination& d, const std::string& jobName, const JobOptions& options, int& jobId)
{
    jobId = 0;
    const ipp_status_t status
        = d.description->use([&, http = d.http.get()](cups_dest_t* dest, cups_dinfo_t* info) {
              const CupsOptions cupsOptions(http, dest, info, options);
              return cupsCreateDestJob(
                  http, dest, info, &jobId, jobName.c_str(), cupsOptions.count(), cupsOptions.options());
          });
    if (status > IPP_STATUS_OK_CONFLICTING)
        return status;
    if (jobId <= 0)
        return cupsLastError() > IPP_STATUS_OK_CONFLICTING ? cupsLastError() : IPP_STATUS_ERROR_INTERNAL;
    return IPP_STATUS_OK;
}

} // namespace

CupsPrintSpooler::CupsPrintSpooler(std::string server)
    : m_server(std::move(server))
{ }

std::unique_ptr<PrintSpooler> CupsPrintSpooler::forOneCycle()
{
    auto cycle = std::make_unique<CupsPrintSpooler>(*this);
    cycle->m_kept = std::make_shared<CupsDescriptions>();
    return cycle;
}

bool CupsPrintSpooler::reachable()
{
    return m_server.connect() != nullptr;
}

std::vector<std::string> CupsPrintSpooler::printerNames()
{
    const HttpPtr http = m_server.connect();
    if (!http)
        return {};
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(http.get(), &dests);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        // Instances are option sets of a printer the list already holds.
        if (!dests[i].instance)
            names.emplace_back(dests[i].name);
    }
    cupsFreeDests(count, dests);
    return names;
}

std::string CupsPrintSpooler::defaultPrinterName()
{
    const HttpPtr http = m_server.connect();
    if (!http)
        return {};
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(http.get(), &dests);
    std::string name;
    for (int i = 0; i < count; ++i) {
        if (dests[i].is_default && !dests[i].instance)
            name = dests[i].name;
    }
    cupsFreeDests(count, dests);
    return name;
}

std::vector<Paper> CupsPrintSpooler::papers(const std::string& printer)
{
    const auto d = queryDestination(m_server, printer, m_kept.get());
    if (!d)
        return {};
    http_t* http = d->http.get();
    return d->description->use([http](cups_dest_t* dest, cups_dinfo_t* info) {
        std::vector<Paper> papers;
        std::set<std::string> seen;
        const int count = cupsGetDestMediaCount(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
        for (int i = 0; i < count; ++i) {
            cups_size_t size {};
            if (!cupsGetDestMediaByIndex(http, dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size))
                continue;
            // A size may come again with other margins (borderless); the first one counts.
            if (!seen.insert(size.media).second)
                continue;
            Paper paper;
            paper.id = size.media;
            paper.name = commonPaperName(paper.id);
            if (paper.name.empty()) {
                const char* localized
                    = cupsLocalizeDestMedia(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size);
                paper.name = localized ? localized : paper.id;
            }
            paper.widthPt = toPoints(size.width);
            paper.heightPt = toPoints(size.length);
            paper.margins
                = { toPoints(size.left), toPoints(size.top), toPoints(size.right), toPoints(size.bottom) };
            papers.push_back(std::move(paper));
        }
        return papers;
    });
}

// A raw queue (no driver) lists every format it lets through, PDF included, yet sends the
// bytes to the printer as they are; CUPS names its model "Local Raw Printer".
bool CupsPrintSpooler::printsPdf(const std::string& printer)
{
    const auto d = queryDestination(m_server, printer, m_kept.get());
    if (!d)
        return true;
    return d->description->use([http = d->http.get()](cups_dest_t* dest, cups_dinfo_t* info) {
        const char* model = cupsGetOption("printer-make-and-model", dest->num_options, dest->options);
        if (model && std::string_view(model) == "Local Raw Printer")
            return false;
        ipp_attribute_t* formats = cupsFindDestSupported(http, dest, info, "document-format");
        if (!formats)
            return true;
        for (int i = 0; i < ippGetCount(formats); ++i) {
            if (std::string_view(ippGetString(formats, i, nullptr)) == "application/pdf")
                return true;
        }
        return false;
    });
}

std::vector<PaperSource> CupsPrintSpooler::paperSources(const std::string& printer)
{
    const auto d = queryDestination(m_server, printer, m_kept.get());
    if (!d)
        return {};
    return d->description->use([http = d->http.get()](cups_dest_t* dest, cups_dinfo_t* info) {
        ipp_attribute_t* supported = cupsFindDestSupported(http, dest, info, "media-source");
        std::vector<PaperSource> sources;
        for (int i = 0; i < ippGetCount(supported); ++i) {
            PaperSource source;
            source.id = ippGetString(supported, i, nullptr);
            // The server's own text where it has one (it depends on the language asked for).
            const char* localized
                = cupsLocalizeDestValue(http, dest, info, "media-source", source.id.c_str());
            source.name = localized && source.id != localized ? localized : readableSourceName(source.id);
            sources.push_back(std::move(source));
        }
        return sources;
    });
}

std::unique_ptr<PrintJob> CupsPrintSpooler::startJob(
    const std::string& printer, const std::string& jobName, const JobOptions& options)
{
    CupsDestination d = openDestination(m_server, printer, m_kept.get());
    int jobId = 0;
    ipp_status_t status = createJob(d, jobName, options, jobId);
    if (status != IPP_STATUS_OK && d.kept) {
        // A kept description may be out of date: the printer was removed, made anew or
        // changed since. Once more with the server's description of now: a job that was
        // refused has no document, so nothing can print twice.
        m_kept->forget(printer);
        d = openDestination(m_server, printer, m_kept.get());
        status = createJob(d, jobName, options, jobId);
    }
    if (status != IPP_STATUS_OK)
        throw refusal(status, printer);
    // From here on the job exists on the server: if the document is refused, the job's
    // destruction cancels it.
    auto job = std::make_unique<CupsPrintJob>(m_server, std::move(d), jobId);
    job->startDocument(jobName, options.documentFormat);
    return job;
}

std::optional<ServerJob> CupsPrintSpooler::serverJob(const std::string& printer, int job)
{
    (void)printer; // a job number is unique on its server
    const HttpPtr http = m_server.connect();
    if (!http)
        return std::nullopt;
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", job);
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char* const wanted[] = { "job-state", "number-of-documents" };
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    const std::unique_ptr<ipp_t, decltype(&ippDelete)> response(
        cupsDoRequest(http.get(), request, "/"), &ippDelete);
    ServerJob answer;
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
        return answer;
    if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING)
        return std::nullopt;
    ipp_attribute_t* state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
    ipp_attribute_t* documents = ippFindAttribute(response.get(), "number-of-documents", IPP_TAG_INTEGER);
    answer.whole = documents && ippGetInteger(documents, 0) > 0;
    switch (state ? ippGetInteger(state, 0) : 0) {
    case IPP_JSTATE_PENDING:
        answer.state = ServerJob::State::Waiting;
        break;
    case IPP_JSTATE_HELD:
        answer.state = ServerJob::State::Held;
        break;
    case IPP_JSTATE_PROCESSING:
    case IPP_JSTATE_STOPPED:
        answer.state = ServerJob::State::Printing;
        break;
    case IPP_JSTATE_COMPLETED:
        answer.state = ServerJob::State::Done;
        break;
    case IPP_JSTATE_CANCELED:
    case IPP_JSTATE_ABORTED:
        answer.state = ServerJob::State::Withdrawn;
        break;
    default:
        return std::nullopt;
    }
    return answer;
}

bool CupsPrintSpooler::cancelServerJob(const std::string& printer, int job)
{
    const HttpPtr http = m_server.connect();
    if (!http)
        return false;
    const ipp_status_t status = cupsCancelJob2(http.get(), printer.c_str(), job, 0);
    return status <= IPP_STATUS_OK_CONFLICTING || status == IPP_STATUS_ERROR_NOT_POSSIBLE;
}

} // namespace quillmar::platform
