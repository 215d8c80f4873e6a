#pragma once

#include "output/EscapeCodes.h"

#include <string>
#include <utility>
#include <vector>

// An escape-code table kept in memory, counting its reads and keeping what was written.
struct MemoryEscapeTable
{
    explicit MemoryEscapeTable(std::string stored = {})
        : value(std::move(stored))
    { }

    std::string value;
    int reads = 0;
    std::vector<std::string> writes;

    quillmar::output::EscapeTableStore store()
    {
        return {
            [this] {
                ++reads;
                return value;
            },
            [this](const std::string& v) { writes.push_back(v); },
        };
    }
};

// A table whose entries translate nothing (one comma gives two empty entries).
inline quillmar::output::EscapeTableStore NoEscapeTable()
{
    return { [] { return std::string(","); }, [](const std::string&) {} };
}
