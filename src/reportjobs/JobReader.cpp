/*
 * Drives a report job line by line. Prepared lines are matched against the block, table and report
 * tags, and any other line feeds field definitions or values into the two MemTables. The section
 * flags of the two TableParts decide where such a line goes, and startBlock and each report tag
 * switch them all off. TableError and JobReadError are rethrown with the line number. The report
 * step decides after each report whether reading goes on.
 */
#include "reportjobs/JobReader.h"

#include "reportjobs/ControlChars.h"
#include "reportjobs/FieldLine.h"
#include "reportjobs/JobLineReader.h"
#include "reportjobs/Windows1252.h"

#include <string_view>

namespace quillmar::reportjobs {

namespace {
constexpr std::string_view BlockTag = "{RBUILDER:";
constexpr std::string_view MasterFieldsTag = "{HOOFDVELDEN}";
constexpr std::string_view MasterFieldsEndTag = "{EINDEHOOFDVELDEN}";
constexpr std::string_view MasterDataTag = "{HOOFDDATA}";
constexpr std::string_view MasterDataEndTag = "{EINDEHOOFDDATA}";
constexpr std::string_view DetailFieldsTag = "{DETAILVELDEN}";
constexpr std::string_view DetailFieldsEndTag = "{EINDEDETAILVELDEN}";
constexpr std::string_view DetailDataTag = "{DETAILDATA}";
constexpr std::string_view DetailDataEndTag = "{EINDEDETAILDATA}";
constexpr std::string_view ReportTag = "{EINDERAPPORT}";

// The messages hold job bytes (field names); as UTF-8 they read right wherever they show.
[[noreturn]] void failOnLine(int line, const std::exception& e)
{
    // The job bytes are Windows-1252, so the caught message is turned into UTF-8 behind the line
    // number.
    throw JobReadError("Regel " + std::to_string(line) + ": " + Windows1252ToUtf8(e.what()));
}

bool beginsWith(const std::string& line, std::string_view tag)
{
    // substr clamps the length, so a line shorter than the tag compares unequal.
    return std::string_view(line).substr(0, tag.size()) == tag;
}
} // namespace

std::string LayoutNameOfLine(const std::string& line)
{
    const std::size_t brace = line.find('}');
    // The check keeps brace - BlockTag.size() from wrapping when the first "}" comes early in the
    // line.
    if (brace == std::string::npos || brace < BlockTag.size())
        return {};
    // Example: in "{RBUILDER:FACTUUR}" the first "}" is at index 17, which gives "FACTUUR".
    return line.substr(BlockTag.size(), brace - BlockTag.size());
}

JobReader::JobReader(MemTable& master, MemTable& detail)
    : m_master { master, MasterFieldsTag, MasterFieldsEndTag, MasterDataTag, MasterDataEndTag }
    , m_detail { detail, DetailFieldsTag, DetailFieldsEndTag, DetailDataTag, DetailDataEndTag }
{ }

bool JobReader::read(std::string_view jobText, const ReportStep& reportStep)
{
    JobLineReader lines(jobText);
    return read(lines, reportStep);
}

bool JobReader::read(JobLineReader& lines, const ReportStep& reportStep)
{
    // A reused reader starts with every section off and no layout name.
    switchAllSectionsOff();
    m_layoutName.clear();
    std::string raw;
    while (lines.next(raw)) {
        // Empty lines are skipped before stripping, which saves the copy.
        if (raw.empty())
            continue;
        const std::string line = StripControlChars(raw);
        // A line made only of control characters becomes empty here.
        if (line.empty())
            continue;
        try {
            if (readLine(line, reportStep) == Outcome::EndJob)
                return false;
        } catch (const TableError& e) {
            failOnLine(lines.lineNumber(), e);
        } catch (const JobReadError& e) {
            failOnLine(lines.lineNumber(), e);
        }
    }
    return true;
}

JobReader::Outcome JobReader::readLine(const std::string& line, const ReportStep& reportStep)
{
    // No tag begins with another, so testing the master's tags before the detail's keeps
    // the fixed order of the tags.
    if (beginsWith(line, BlockTag)) {
        startBlock(line);
    } else if (readTableTag(m_master, line) || readTableTag(m_detail, line)) {
    } else if (line == ReportTag) {
        switchAllSectionsOff();
        // The sections are already off, so lines after the report wait for new tags.
        if (!reportStep(m_layoutName))
            return Outcome::EndJob;
    } else if (m_master.fieldsOn) {
        defineField(m_master.table, line);
    } else if (m_detail.fieldsOn) {
        defineField(m_detail.table, line);
    } else if (m_master.dataOn || m_detail.dataOn) {
        // Master data lines must begin with "["; detail data lines pass over whatever
        // stands first. A line that finds no field is ignored.
        if (m_master.dataOn && line[0] != '[')
            return Outcome::Continue;
        const FieldLine field = SplitFieldLine(line);
        try {
            (m_master.dataOn ? m_master : m_detail).table.setValue(field.name, field.rest);
        } catch (const TableError&) { }
    }
    return Outcome::Continue;
}

bool JobReader::readTableTag(TablePart& part, const std::string& line)
{
    if (beginsWith(line, part.fieldsTag)) {
        part.fieldsOn = true;
    } else if (beginsWith(line, part.fieldsEndTag)) {
        part.fieldsOn = false;
        // The fields have been gathered since the fields tag, so the table opens with them here.
        part.table.open();
    } else if (beginsWith(line, part.dataTag)) {
        // Data for a table whose fields end tag was never read ends the job.
        if (!part.table.active())
            throw JobReadError("Gegevens voor een tabel die niet geopend is");
        part.table.append();
        // Checked after every new record, because appending grows the records.
        requireRoomForRecords();
        part.dataOn = true;
    } else if (beginsWith(line, part.dataEndTag)) {
        // The record is stored only when it is still being edited.
        if (part.table.editing())
            part.table.store();
        requireRoomForRecords();
        part.dataOn = false;
    } else {
        return false;
    }
    return true;
}

void JobReader::startBlock(const std::string& line)
{
    switchAllSectionsOff();
    for (MemTable* table : { &m_master.table, &m_detail.table }) {
        table->close();
        // A new block drops the fields of both tables, closing each table first, so that its own
        // definitions start empty.
        table->removeAllFields();
    }
    m_layoutName = LayoutNameOfLine(line);
}

void JobReader::defineField(MemTable& table, const std::string& line)
{
    if (line[0] != '[')
        return;
    const FieldLine field = SplitFieldLine(line);
    // Example: "[NAAM] abc" gives 80, "[NAAM] $10" gives 16, and "[NAAM] -5" throws.
    const long width = ParseFieldWidth(field.rest).value_or(DefaultFieldWidth);
    if (width < 0)
        throw JobReadError("Veld " + field.name + ": negatieve breedte " + std::to_string(width));
    table.addTextField(field.name, field.name, width, width);
}

void JobReader::requireRoomForRecords() const
{
    // The message shows MaxRecordBytes >> 20, which is 24 MiB.
    if (m_master.table.recordBytes() + m_detail.table.recordBytes() > MaxRecordBytes)
        throw JobReadError("Te veel gegevens: de records van een rapport mogen samen niet meer dan "
            + std::to_string(MaxRecordBytes >> 20) + " MiB geheugen innemen; het rapport wordt niet gemaakt");
}

void JobReader::switchAllSectionsOff()
{
    m_master.fieldsOn = m_master.dataOn = m_detail.fieldsOn = m_detail.dataOn = false;
}

} // namespace quillmar::reportjobs
