#pragma once

#include "reportjobs/JobLineReader.h"
#include "reportjobs/MemTable.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quillmar::reportjobs {

// A report job that cannot be read on: the job ends and the error goes to its caller. The
// message is UTF-8.
class JobReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The line loop of a report job: reads the tagged job text into the master and the detail
// table and hands over at every "{EINDERAPPORT}" line to the report step, with the layout
// name of the block's "{RBUILDER:" line as the job wrote it (bytes; the caller makes a path
// of it, see LayoutPathOf).
//
// Lines are prepared first (empty ones skipped, control characters removed, then empty ones
// skipped again) and tested against the tags in a fixed order; any other line goes to the
// first section that is on, in the order master fields, detail fields, master data, detail
// data, or is ignored when none is.
class JobReader
{
public:
    // Answers false to end the job at once (no further line is read).
    using ReportStep = std::function<bool(const std::string& layoutName)>;

    // The most memory the records of both tables may take together; a record beyond it
    // ends the job with the reason. A report job of any size so stays well within 64 MiB.
    static constexpr std::size_t MaxRecordBytes = std::size_t { 24 } << 20;

    JobReader(MemTable& master, MemTable& detail);

    // Reads the whole job text. Answers false when a report step ended the job, true when
    // the text was read to its end. Throws JobReadError (with the line number) when a line
    // ends the job.
    bool read(std::string_view jobText, const ReportStep& reportStep);
    // The same for a job text that the line reader takes piece by piece.
    bool read(JobLineReader& lines, const ReportStep& reportStep);

    const std::string& layoutName() const { return m_layoutName; }

private:
    // One table with its field-definition and data sections and the four tags that
    // switch them.
    struct TablePart
    {
        MemTable& table;
        std::string_view fieldsTag;
        std::string_view fieldsEndTag;
        std::string_view dataTag;
        std::string_view dataEndTag;
        bool fieldsOn = false;
        bool dataOn = false;
    };

    enum class Outcome { Continue, EndJob };
    Outcome readLine(const std::string& line, const ReportStep& reportStep);
    // Carries out the line when it is one of the part's tags; false when it is none.
    bool readTableTag(TablePart& part, const std::string& line);
    void startBlock(const std::string& line);
    void defineField(MemTable& table, const std::string& line);
    void switchAllSectionsOff();
    // Throws JobReadError when the tables' records take more than MaxRecordBytes.
    void requireRoomForRecords() const;

    TablePart m_master;
    TablePart m_detail;
    std::string m_layoutName;
};

// The layout name of a "{RBUILDER:" line: the text after the tag up to the first "}", empty
// when the line has none.
std::string LayoutNameOfLine(const std::string& line);

} // namespace quillmar::reportjobs
