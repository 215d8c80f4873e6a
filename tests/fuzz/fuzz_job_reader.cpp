/*
 * Feeds any bytes to a JobReader that fills a master and a detail MemTable. At each callback it
 * checks every value of both tables that is not a record number. A value may not be longer than
 * its field, may not start or end with a space, and may not hold a control character. A
 * JobReadError ends the run quietly.
 */
#include "reportjobs/JobReader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace quillmar::reportjobs;

namespace {

// What the report reads back fits its field and carries no outer blanks.
void checkValues(const MemTable& table)
{
    const auto& fields = table.fields();
    for (std::size_t r = 0; r < table.recordCount(); ++r) {
        for (std::size_t f = 0; f < fields.size(); ++f) {
            const std::string value = table.value(r, f);
            // Record-number fields are skipped, so their values face none of the checks below.
            if (fields[f].recordNumber)
                continue;
            if (value.size() > static_cast<std::size_t>(fields[f].size))
                std::abort();
            if (!value.empty() && (value.front() == ' ' || value.back() == ' '))
                std::abort();
            for (const char c : value) {
                if (static_cast<unsigned char>(c) < 32)
                    std::abort();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemTable master;
    MemTable detail;
    master.open();
    JobReader reader(master, detail);
    int reports = 0;
    try {
        reader.read(std::string_view(reinterpret_cast<const char*>(data), size), [&](const std::string&) {
            checkValues(master);
            checkValues(detail);
            // Returns true for the first 99 calls and false from the hundredth on.
            return ++reports < 100;
        });
    } catch (const JobReadError&) { }
    return 0;
}
