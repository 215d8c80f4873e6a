/*
 * Queries the private CUPS server for its jobs and pairs them with the files its receiving ends
 * wrote, so a test sees the bytes of each printed job. A test first takes a Mark, holding the
 * highest job id and each printer's file count, and every later query only looks past it. Job
 * lists and attributes come over a fresh server connection per call. The received bytes and driver
 * options come from files under QUILLMAR_TEST_PRINT_DIR. Printers are changed with lpadmin,
 * cupsaccept and cupsreject.
 */
#include "support/PrintServer.h"

#include "platform/cups/CupsServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <stdexcept>

using namespace quillmar::platform;

namespace {

QString printDir()
{
    return qEnvironmentVariable("QUILLMAR_TEST_PRINT_DIR");
}

HttpPtr connectToServer()
{
    // Throwing stops the calling test instead of letting an unreachable server read as a server
    // with no jobs.
    HttpPtr http = CupsServer().connect();
    if (!http)
        throw std::runtime_error("the private print server does not answer");
    return http;
}

struct Job
{
    int id;
    int state;
    std::string printer;
};

// Every job the server keeps, finished ones included.
std::vector<Job> allJobs()
{
    const HttpPtr http = connectToServer();
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(http.get(), &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    std::vector<Job> result;
    for (int i = 0; i < count; ++i)
        result.push_back({ jobs[i].id, static_cast<int>(jobs[i].state), jobs[i].dest });
    cupsFreeJobs(count, jobs);
    // Sorted by id, so the jobs come out in the order the server numbered them.
    std::sort(result.begin(), result.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
    return result;
}

std::map<std::string, std::string> jobAttributes(int id)
{
    const HttpPtr http = connectToServer();
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    // The job is named by its URI on the local server; cupsDoRequest also releases the request.
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
    ipp_t* response = cupsDoRequest(http.get(), request, "/");
    std::map<std::string, std::string> attributes;
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
        // Only the job group carries the job's own attributes; operation attributes of the
        // response are skipped.
        if (!ippGetName(a) || ippGetGroupTag(a) != IPP_TAG_JOB)
            continue;
        char text[4096];
        ippAttributeString(a, text, sizeof text);
        attributes[ippGetName(a)] = text;
    }
    ippDelete(response);
    return attributes;
}

// The options file the paper printer's filter leaves: the title, then "name=value ...".
std::map<std::string, std::string> driverOptions(int id)
{
    QFile file(printDir() + QStringLiteral("/received/options/%1.options").arg(id));
    std::map<std::string, std::string> options;
    if (!file.open(QIODevice::ReadOnly))
        return options;
    // Skips the title line; only the second line carries options.
    file.readLine();
    for (const QByteArray& option : file.readLine().trimmed().split(' ')) {
        const qsizetype equals = option.indexOf('=');
        // equals > 0 drops words with no '=' and words that start with '=', which have no name.
        if (equals > 0)
            options[option.left(equals).toStdString()] = option.mid(equals + 1).toStdString();
    }
    return options;
}

// The files a printer received, complete ones only, in their order of arrival.
QStringList receivedFiles(const QString& folder)
{
    // Sorting by name gives arrival order only while the file names sort that way; jobsSince
    // relies on that order.
    return QDir(folder).entryList({ QStringLiteral("*.job") }, QDir::Files, QDir::Name);
}

} // namespace

bool PrintServer::available()
{
    return !printDir().isEmpty() && !qEnvironmentVariableIsEmpty("CUPS_SERVER");
}

QString PrintServer::tcpAddress()
{
    const QString port = qEnvironmentVariable("QUILLMAR_TEST_PRINT_PORT");
    return port.isEmpty() ? QString() : QStringLiteral("127.0.0.1:") + port;
}

QString PrintServer::receivedFolder(const std::string& printer) const
{
    // The refusing printer shares the raw printer's receiving end (it never prints).
    const std::string folder = printer == PaperPrinter ? PaperPrinter : RawPrinter;
    return printDir() + "/received/" + QString::fromStdString(folder);
}

PrintServer::Mark PrintServer::mark() const
{
    Mark m;
    for (const Job& job : allJobs())
        m.lastJobId = std::max(m.lastJobId, job.id);
    // The held printer gets no count here, and jobsSince looks counts up with at(), so it serves
    // only these three printers.
    for (const char* printer : { RawPrinter, PaperPrinter, RefusingPrinter })
        m.received[printer] = static_cast<int>(receivedFiles(receivedFolder(printer)).size());
    return m;
}

std::vector<std::pair<int, int>> PrintServer::jobStatesSince(
    const Mark& mark, const std::string& printer) const
{
    std::vector<std::pair<int, int>> states;
    for (const Job& job : allJobs()) {
        if (job.id > mark.lastJobId && job.printer == printer)
            states.emplace_back(job.id, job.state);
    }
    return states;
}

std::vector<ReceivedJob> PrintServer::jobsSince(const Mark& mark, const std::string& printer) const
{
    // A printer prints its jobs one after another, so its n-th printed job is the n-th
    // file its receiving end wrote.
    std::vector<int> printed;
    // Only completed jobs have their bytes written. With four files at the mark, completed jobs 17
    // and 18 pair with the fifth and sixth files.
    for (const auto& [id, state] : jobStatesSince(mark, printer)) {
        if (state == IPP_JSTATE_COMPLETED)
            printed.push_back(id);
    }
    const QString folder = receivedFolder(printer);
    const QStringList files = receivedFiles(folder).mid(mark.received.at(printer));
    std::vector<ReceivedJob> jobs;
    // The shorter list bounds the pairing, so a completed job whose file has not appeared yet
    // waits for the next poll.
    for (std::size_t i = 0; i < printed.size() && i < static_cast<std::size_t>(files.size()); ++i) {
        ReceivedJob job;
        job.id = printed[i];
        QFile file(folder + '/' + files[static_cast<qsizetype>(i)]);
        if (file.open(QIODevice::ReadOnly))
            job.data = file.readAll();
        // Each job costs one more server request and a read of its options file, which stays empty
        // for printers that leave none.
        job.attributes = jobAttributes(job.id);
        job.name = job.attributes["job-name"];
        job.driverOptions = driverOptions(job.id);
        jobs.push_back(std::move(job));
    }
    return jobs;
}

std::vector<ReceivedJob> PrintServer::waitForJobs(
    const Mark& mark, const std::string& printer, std::size_t count, std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::vector<ReceivedJob> jobs = jobsSince(mark, printer);
        // The deadline is checked only after a poll, so at least one look is always taken;
        // EXPECT_GE records a failure without stopping the test, which gets whatever jobs did
        // arrive.
        if (jobs.size() >= count || std::chrono::steady_clock::now() > deadline) {
            EXPECT_GE(jobs.size(), count) << "jobs that reached " << printer << " in time";
            return jobs;
        }
        QThread::msleep(20);
    }
}

void PrintServer::waitUntilIdle(const Mark& mark, std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        bool busy = false;
        for (const Job& job : allJobs())
            busy = busy || (job.id > mark.lastJobId && job.state < IPP_JSTATE_STOPPED);
        if (!busy)
            return;
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the print server still has unfinished jobs";
            return;
        }
        QThread::msleep(20);
    }
}

int PrintServer::descriptionsAsked(const std::string& printer)
{
    QFile log(printDir() + QStringLiteral("/log/access_log"));
    if (!log.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "the print server's access log cannot be read";
        return 0;
    }
    // The request ends in " HTTP/", so the name must match whole: requests for quillmar-raw2 do
    // not count for quillmar-raw.
    const QByteArray request = "\"POST /printers/" + QByteArray::fromStdString(printer) + " HTTP/";
    int count = 0;
    for (QByteArray line = log.readLine(); !line.isEmpty(); line = log.readLine())
        count += line.contains(request) && line.contains(" Get-Printer-Attributes ") ? 1 : 0;
    return count;
}

namespace {

// Runs one of the print server's administration programs on the private server.
void administer(const QString& program, const QStringList& arguments)
{
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(program, arguments);
    // An ASSERT here returns only from this helper, so the failure is recorded but the calling
    // test goes on.
    ASSERT_TRUE(run.waitForFinished(20000)) << program.toStdString() << " does not end";
    ASSERT_EQ(run.exitCode(), 0) << program.toStdString() << ": " << run.readAll().toStdString();
}

} // namespace

TemporaryPrinter::TemporaryPrinter(std::string name)
    : m_name(std::move(name))
{
    add();
}

TemporaryPrinter::~TemporaryPrinter()
{
    // Removal is not checked here, so a test that already removed its printer does not fail at its
    // end.
    QProcess::execute(QStringLiteral("lpadmin"), { QStringLiteral("-x"), QString::fromStdString(m_name) });
}

void TemporaryPrinter::add()
{
    // -E enables the queue and lets it accept jobs; the /dev/null device throws away whatever it
    // prints.
    administer(QStringLiteral("lpadmin"),
        { QStringLiteral("-p"), QString::fromStdString(m_name), QStringLiteral("-E"), QStringLiteral("-v"),
            QStringLiteral("file:/dev/null") });
}

void TemporaryPrinter::remove()
{
    administer(QStringLiteral("lpadmin"), { QStringLiteral("-x"), QString::fromStdString(m_name) });
}

void TemporaryPrinter::acceptJobs(bool accept)
{
    administer(accept ? QStringLiteral("cupsaccept") : QStringLiteral("cupsreject"),
        { QString::fromStdString(m_name) });
}

void PrintServerTest::SetUp()
{
    if (!PrintServer::available())
        GTEST_SKIP()
            << "no private print server: run the tests through scripts/test, or start one with "
               "scripts/print-server start DIR and set the variables of scripts/print-server env DIR";
    // Taken after the skip check and before the test body, so every job the test makes lies past
    // the mark.
    mark = server.mark();
}
