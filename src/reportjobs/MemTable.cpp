/*
 * Keeps a table's records in memory, each one packed into a single string. Fields are set up while
 * the table is closed. After open, append starts a pending record with one empty value per field,
 * setValue fills it, and store packs it and adds it to the list; the next append also stores it if
 * a value was set. RecId is never stored: value and pendingValue compute it from the record's
 * position, counting from 1. close drops every stored record and the pending one but keeps the
 * fields.
 */
#include "reportjobs/MemTable.h"

#include "reportjobs/Windows1252.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace quillmar::reportjobs {

namespace {
// Removes only spaces at both ends; a value made only of spaces becomes empty.
std::string trimBlanks(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A stored record in one block of memory: the number of values, their lengths, then the
// values one after another, without their outer blanks (as they are read back).
std::string Packed(const std::vector<std::string>& values)
{
    // The header holds one 32-bit count and one 32-bit length per value, in the machine's byte
    // order. For the values " ab " and "c" that is 2, 2 and 1, followed by abc: 15 bytes in all.
    std::string packed((values.size() + 1) * 4, '\0');
    const auto count = static_cast<std::uint32_t>(values.size());
    std::memcpy(packed.data(), &count, 4);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string value = trimBlanks(values[i]);
        const auto length = static_cast<std::uint32_t>(value.size());
        std::memcpy(packed.data() + (i + 1) * 4, &length, 4);
        packed += value;
    }
    return packed;
}

// Finds a field by adding the lengths before it to the header size. For the record above, field 1
// starts at 12 + 2 = 14, has length 1 and gives c. A field past the count gives an empty string.
std::string Unpacked(const std::string& packed, std::size_t field)
{
    std::uint32_t count = 0;
    std::memcpy(&count, packed.data(), 4);
    if (field >= count)
        return {};
    std::size_t offset = (count + 1) * 4;
    std::uint32_t length = 0;
    for (std::size_t i = 0; i <= field; ++i) {
        offset += length;
        std::memcpy(&length, packed.data() + (i + 1) * 4, 4);
    }
    return packed.substr(offset, length);
}
} // namespace

bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    // Two-range std::equal is false for names of different lengths. Names of equal length are
    // compared byte by byte through Windows1252ToUpper.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](char x, char y) { return Windows1252ToUpper(x) == Windows1252ToUpper(y); });
}

MemTable::MemTable()
{
    // RecId is marked as the record-number field, so setValue refuses it and reading computes its
    // value.
    m_fields.push_back(Field { "RecId", "RecId", 10, 10, true });
}

std::optional<std::size_t> MemTable::fieldIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (SameNameIgnoringCase(m_fields[i].name, name))
            return i;
    }
    return std::nullopt;
}

void MemTable::requireClosed(const std::string& what) const
{
    if (m_active)
        throw TableError(what + ": de tabel is geopend");
}

void MemTable::removeAllFields()
{
    requireClosed("Velden verwijderen");
    // Removes RecId as well as the text fields.
    m_fields.clear();
}

void MemTable::addTextField(
    const std::string& name, const std::string& displayLabel, long displayWidth, long size)
{
    requireClosed("Veld " + name + " toevoegen");
    if (name.empty())
        throw TableError("Veldnaam ontbreekt");
    if (fieldIndex(name))
        throw TableError("Veld " + name + " bestaat al");
    // The message shows the smaller of the two sizes, which is a negative one.
    if (size < 0 || displayWidth < 0)
        throw TableError(
            "Veld " + name + ": negatieve breedte " + std::to_string(std::min(size, displayWidth)));
    m_fields.push_back(Field { name, displayLabel, displayWidth, size, false });
}

void MemTable::open()
{
    // Only sets the flag; append works from here on.
    m_active = true;
}

void MemTable::close()
{
    m_active = false;
    m_records.clear();
    // shrink_to_fit gives back the list's memory, matching the byte count that is reset to 0.
    m_records.shrink_to_fit();
    m_recordBytes = 0;
    m_pending.reset();
    m_pendingModified = false;
    m_current.reset();
}

void MemTable::append()
{
    if (!m_active)
        throw TableError("Record toevoegen: de tabel is gesloten");
    // A pending record that received no value is dropped here, replaced by the new one.
    if (m_pending && m_pendingModified)
        store();
    m_pending.emplace(m_fields.size());
    m_pendingModified = false;
}

void MemTable::store()
{
    if (!m_pending)
        return;
    std::string record = Packed(*m_pending);
    // The value's own block (with the allocator's share) and its place in the list, which
    // may be up to twice the room the records need.
    m_recordBytes += record.capacity() + 16 + 2 * sizeof(std::string);
    m_records.push_back(std::move(record));
    m_pending.reset();
    m_pendingModified = false;
    // The record just stored becomes the current one.
    m_current = m_records.size() - 1;
}

void MemTable::setValue(const std::string& fieldName, const std::string& value)
{
    if (!m_pending)
        throw TableError("Waarde van " + fieldName + ": er wordt geen record gevuld");
    const auto index = fieldIndex(fieldName);
    if (!index)
        throw TableError("Veld " + fieldName + " bestaat niet");
    // The value is cut to the field's size in bytes; its blanks are removed only when it is packed
    // or read back.
    const Field& field = m_fields[*index];
    if (field.recordNumber)
        throw TableError("Veld " + fieldName + " wordt door de tabel zelf gevuld");
    (*m_pending)[*index] = value.substr(0, static_cast<std::size_t>(field.size));
    m_pendingModified = true;
}

std::string MemTable::readBack(
    const std::vector<std::string>& record, std::size_t field, std::size_t number) const
{
    if (field >= m_fields.size())
        return {};
    if (m_fields[field].recordNumber)
        return std::to_string(number);
    return trimBlanks(record[field]);
}

std::string MemTable::value(std::size_t record, std::size_t field) const
{
    if (record >= m_records.size() || field >= m_fields.size())
        return {};
    // RecId is the record's 1-based position: record 0 reads 1.
    if (m_fields[field].recordNumber)
        return std::to_string(record + 1);
    return Unpacked(m_records[record], field);
}

std::optional<std::size_t> MemTable::currentRecord() const
{
    return m_current;
}

std::string MemTable::pendingValue(std::size_t field) const
{
    if (!m_pending)
        return {};
    // The pending record is numbered one past the stored ones: with 3 stored, its RecId reads 4.
    return readBack(*m_pending, field, m_records.size() + 1);
}

} // namespace quillmar::reportjobs
