#pragma once

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

// The private print server that scripts/test starts (scripts/print-server): where it is,
// its printers, and what they received.

// One job that a printer of the private server printed.
struct ReceivedJob
{
    int id = 0;
    std::string name; // the job's name (title)
    QByteArray data; // the bytes the printer received
    // Every attribute the server keeps for the job, as text ("document-format" ->
    // "application/vnd.cups-raw", "media-col" -> "{media-source=tray-2}", ...).
    std::map<std::string, std::string> attributes;
    // For PDF jobs on the paper printer: the options a printer driver would receive
    // ("PageSize" -> "Letter", "InputSlot" -> "Tray2", "orientation-requested" -> "4").
    std::map<std::string, std::string> driverOptions;
};

class PrintServer
{
public:
    // A raw printer, a printer with papers and paper sources, one that refuses jobs, and
    // one that accepts jobs but keeps them waiting (stopped).
    static constexpr const char* RawPrinter = "quillmar-raw";
    static constexpr const char* PaperPrinter = "quillmar-ppd";
    static constexpr const char* RefusingPrinter = "quillmar-reject";
    static constexpr const char* HeldPrinter = "quillmar-held";

    // False when the environment names no private server (QUILLMAR_TEST_PRINT_DIR and
    // CUPS_SERVER, set by scripts/test).
    static bool available();
    // The server's loopback TCP address "127.0.0.1:PORT" (QUILLMAR_TEST_PRINT_PORT), or empty.
    static QString tcpAddress();

    // Where things stand now; jobs received later are "since" it.
    struct Mark
    {
        int lastJobId = 0;
        std::map<std::string, int> received; // printer -> files in its folder
    };
    Mark mark() const;

    // The jobs of a printer created after the mark, in any state (held, cancelled, printed).
    // Each pair: job id and its state (IPP job-state: 3 pending ... 7 cancelled, 9 completed).
    std::vector<std::pair<int, int>> jobStatesSince(const Mark& mark, const std::string& printer) const;

    // The jobs that the printer printed after the mark, oldest first; waits (polling) until
    // at least count of them have arrived whole, and fails the test after timeout.
    std::vector<ReceivedJob> waitForJobs(const Mark& mark, const std::string& printer, std::size_t count,
        std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

    // Waits until the server has finished every job created after the mark (printed,
    // cancelled or aborted), so a test can check that nothing more arrives.
    void waitUntilIdle(const Mark& mark, std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

    // Received jobs right now, without waiting.
    std::vector<ReceivedJob> jobsSince(const Mark& mark, const std::string& printer) const;

    // How often the server has been asked to describe the printer so far: the requests for its
    // attributes at its own address, one for every description a client reads (its access log).
    static int descriptionsAsked(const std::string& printer);

private:
    QString receivedFolder(const std::string& printer) const;
};

// A printer of the test's own on the private server, removed again at the end: a raw queue
// that takes every job and prints it nowhere. Changing it (removing it, making it anew,
// letting it refuse jobs) leaves the other tests' printers alone.
class TemporaryPrinter
{
public:
    explicit TemporaryPrinter(std::string name);
    ~TemporaryPrinter();
    TemporaryPrinter(const TemporaryPrinter&) = delete;
    TemporaryPrinter& operator=(const TemporaryPrinter&) = delete;

    const std::string& name() const { return m_name; }
    void add();
    void remove();
    void acceptJobs(bool accept);

private:
    std::string m_name;
};

// Base of the tests that print: skips them with a message when no private print server
// runs, and marks the server's state before each test.
class PrintServerTest : public testing::Test
{
protected:
    void SetUp() override;

    PrintServer server;
    PrintServer::Mark mark;
};
