#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillmar::reportjobs {

// A table operation that cannot be carried out (closed table, unknown or duplicate field...).
class TableError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A small record set held in memory, with text fields made at run time: the master and
// the detail data of a report job. Field names are unique without regard to case (of
// windows-1252, the code page job bytes are read in);
// values are single-byte text cut to their field's size and read back without the blanks
// around them. Closing the table discards its records; the fields stay until removed.
// A new table holds one hidden integer field, "RecId", numbering the records from 1.
class MemTable
{
public:
    struct Field
    {
        std::string name;
        std::string displayLabel;
        long displayWidth = 0;
        long size = 0; // longest value kept, in characters
        bool recordNumber = false; // the table's own record-number field; never set by data
    };

    MemTable();

    // Structure. Fields can be added and removed only while the table is closed.
    const std::vector<Field>& fields() const { return m_fields; }
    // Index of the field with this name, case ignored; nothing when there is none.
    std::optional<std::size_t> fieldIndex(const std::string& name) const;
    void removeAllFields();
    void addTextField(const std::string& name, const std::string& displayLabel, long displayWidth, long size);

    // State.
    bool active() const { return m_active; }
    void open();
    void close();
    // True while a record is being inserted (between append and store).
    bool editing() const { return m_pending.has_value(); }

    // Records. append stores the record still being filled when it received a value and
    // drops it when it received none, then starts a new one.
    void append();
    void store();
    void setValue(const std::string& fieldName, const std::string& value);

    // Reading back (values without leading and trailing blanks).
    std::size_t recordCount() const { return m_records.size(); }
    // The memory the stored records take: their values and what keeping each costs.
    std::size_t recordBytes() const { return m_recordBytes; }
    std::string value(std::size_t record, std::size_t field) const;
    // The record a report shows as current: the one being filled, else the one stored last.
    // Nothing when the table holds no record.
    std::optional<std::size_t> currentRecord() const;
    // The record being filled, as the report sees it (values read back as above); empty
    // when none is being filled.
    std::string pendingValue(std::size_t field) const;
    bool pendingReceivedValue() const { return m_pending.has_value() && m_pendingModified; }

private:
    void requireClosed(const std::string& what) const;
    std::string readBack(const std::vector<std::string>& record, std::size_t field, std::size_t number) const;

    std::vector<Field> m_fields;
    std::vector<std::string> m_records; // each packed into one string (see MemTable.cpp)
    std::size_t m_recordBytes = 0; // see recordBytes()
    std::optional<std::vector<std::string>> m_pending;
    bool m_pendingModified = false;
    bool m_active = false;
    std::optional<std::size_t> m_current;
};

// Equality of two names without regard to case (windows-1252 letters).
bool SameNameIgnoringCase(const std::string& a, const std::string& b);

} // namespace quillmar::reportjobs
