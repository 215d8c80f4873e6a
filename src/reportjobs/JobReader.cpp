#include "reportjobs/JobReader.h"

#include "reportjobs/ControlChars.h"
#include "reportjobs/FieldLine.h"
#include "reportjobs/JobLineReader.h"

#include <string_view>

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

bool beginsWith(const std::string& line, std::string_view tag)
{
    return std::string_view(line).substr(0, tag.size()) == tag;
}
} // namespace

std::string LayoutNameOfLine(const std::string& line)
{
    const std::size_t brace = line.find('}');
    if (brace == std::string::npos || brace < BlockTag.size())
        return {};
    return line.substr(BlockTag.size(), brace - BlockTag.size());
}

JobReader::JobReader(MemTable& master, MemTable& detail)
    : m_master(master)
    , m_detail(detail)
{ }

bool JobReader::read(std::string_view jobText, const ReportStep& reportStep)
{
    switchAllSectionsOff();
    m_layoutName.clear();
    JobLineReader lines(jobText);
    std::string raw;
    while (lines.next(raw)) {
        if (raw.empty())
            continue;
        const std::string line = StripControlChars(raw);
        if (line.empty())
            continue;
        try {
            if (readLine(line, reportStep) == Outcome::EndJob)
                return false;
        } catch (const TableError& e) {
            throw JobReadError("Regel " + std::to_string(lines.lineNumber()) + ": " + e.what());
        } catch (const JobReadError& e) {
            throw JobReadError("Regel " + std::to_string(lines.lineNumber()) + ": " + e.what());
        }
    }
    return true;
}

JobReader::Outcome JobReader::readLine(const std::string& line, const ReportStep& reportStep)
{
    if (beginsWith(line, BlockTag)) {
        startBlock(line);
    } else if (beginsWith(line, MasterFieldsTag)) {
        m_masterFields = true;
    } else if (beginsWith(line, MasterFieldsEndTag)) {
        m_masterFields = false;
        m_master.open();
    } else if (beginsWith(line, MasterDataTag)) {
        startRecord(m_master, m_masterData);
    } else if (beginsWith(line, MasterDataEndTag)) {
        if (m_master.editing())
            m_master.store();
        m_masterData = false;
    } else if (beginsWith(line, DetailFieldsTag)) {
        m_detailFields = true;
    } else if (beginsWith(line, DetailFieldsEndTag)) {
        m_detailFields = false;
        m_detail.open();
    } else if (beginsWith(line, DetailDataTag)) {
        startRecord(m_detail, m_detailData);
    } else if (beginsWith(line, DetailDataEndTag)) {
        if (m_detail.editing())
            m_detail.store();
        m_detailData = false;
    } else if (line == ReportTag) {
        switchAllSectionsOff();
        if (!reportStep(m_layoutName))
            return Outcome::EndJob;
    } else if (m_masterFields) {
        defineField(m_master, line);
    } else if (m_detailFields) {
        defineField(m_detail, line);
    } else if (m_masterData || m_detailData) {
        // Master data lines must begin with "["; detail data lines pass over whatever
        // stands first. A line that finds no field is ignored.
        if (m_masterData && line[0] != '[')
            return Outcome::Continue;
        const FieldLine field = SplitFieldLine(line);
        try {
            (m_masterData ? m_master : m_detail).setValue(field.name, field.rest);
        } catch (const TableError&) { }
    }
    return Outcome::Continue;
}

void JobReader::startBlock(const std::string& line)
{
    switchAllSectionsOff();
    m_master.close();
    m_master.removeAllFields();
    m_detail.close();
    m_detail.removeAllFields();
    m_layoutName = LayoutNameOfLine(line);
}

void JobReader::defineField(MemTable& table, const std::string& line)
{
    if (line[0] != '[')
        return;
    const FieldLine field = SplitFieldLine(line);
    const long width = ParseFieldWidth(field.rest).value_or(DefaultFieldWidth);
    if (width < 0)
        throw JobReadError("Veld " + field.name + ": negatieve breedte " + std::to_string(width));
    table.addTextField(field.name, field.name, width, width);
}

void JobReader::startRecord(MemTable& table, bool& section)
{
    if (!table.active())
        throw JobReadError("Gegevens voor een tabel die niet geopend is");
    table.append();
    section = true;
}

void JobReader::switchAllSectionsOff()
{
    m_masterFields = m_detailFields = m_masterData = m_detailData = false;
}
