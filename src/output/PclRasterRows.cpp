#include "output/PclRasterRows.h"

#include <algorithm>

namespace quillmar::output {

namespace {

std::uint8_t Byte(std::string_view data, std::size_t pos)
{
    return static_cast<std::uint8_t>(data[pos]);
}

} // namespace

PclRasterRows::PclRasterRows(std::size_t rowBytes)
    : m_row(std::min(rowBytes, MaxRowBytes), 0)
{ }

bool PclRasterRows::knownMethod(int method)
{
    return (method >= 0 && method <= 3) || method == 9;
}

void PclRasterRows::clearSeed()
{
    std::fill(m_row.begin(), m_row.end(), 0);
}

bool PclRasterRows::decode(int method, std::string_view data)
{
    switch (method) {
    case 0: {
        // Unencoded: the row as it is, white beyond its bytes.
        clearSeed();
        const std::size_t n = std::min(data.size(), m_row.size());
        std::copy_n(data.begin(), n, m_row.begin());
        return true;
    }
    case 1:
        runLength(data);
        return true;
    case 2:
        packBits(data);
        return true;
    case 3:
        deltaRow(data);
        return true;
    case 9:
        replacementDelta(data);
        return true;
    default:
        return false;
    }
}

// Pairs of a repeat count less one and the byte.
void PclRasterRows::runLength(std::string_view data)
{
    clearSeed();
    std::size_t at = 0;
    for (std::size_t pos = 0; pos + 1 < data.size() && at < m_row.size(); pos += 2) {
        const std::size_t count = std::min<std::size_t>(Byte(data, pos) + 1u, m_row.size() - at);
        std::fill_n(m_row.begin() + static_cast<std::ptrdiff_t>(at), count, Byte(data, pos + 1));
        at += count;
    }
}

// A control byte 0 to 127 is followed by that many bytes plus one; 129 to 255 by one
// byte that repeats 257 minus the control byte times; 128 does nothing.
void PclRasterRows::packBits(std::string_view data)
{
    clearSeed();
    std::size_t at = 0;
    std::size_t pos = 0;
    while (pos < data.size() && at < m_row.size()) {
        const std::uint8_t control = Byte(data, pos++);
        if (control < 128) {
            const std::size_t count = std::min<std::size_t>(control + 1u, data.size() - pos);
            const std::size_t kept = std::min(count, m_row.size() - at);
            std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(pos), kept,
                m_row.begin() + static_cast<std::ptrdiff_t>(at));
            at += kept;
            pos += count;
        } else if (control > 128 && pos < data.size()) {
            const std::size_t count = std::min<std::size_t>(257u - control, m_row.size() - at);
            std::fill_n(m_row.begin() + static_cast<std::ptrdiff_t>(at), count, Byte(data, pos++));
            at += count;
        }
    }
}

// Command bytes: the top three bits give the bytes to replace less one, the low five the
// offset from the byte after the last one replaced (31: more offset bytes follow, added
// up to one below 255); the replacement bytes follow.
void PclRasterRows::deltaRow(std::string_view data)
{
    std::size_t at = 0;
    std::size_t pos = 0;
    while (pos < data.size()) {
        const std::uint8_t command = Byte(data, pos++);
        const std::size_t count = (command >> 5) + 1u;
        std::size_t offset = command & 31u;
        if (offset == 31) {
            while (pos < data.size()) {
                const std::uint8_t more = Byte(data, pos++);
                offset += more;
                if (more != 255)
                    break;
            }
        }
        at += offset;
        for (std::size_t i = 0; i < count && pos < data.size(); ++i, ++pos, ++at) {
            if (at < m_row.size())
                m_row[at] = Byte(data, pos);
        }
        // Offsets only grow: nothing further can land in the row.
        at = std::min(at, m_row.size());
    }
}

// Control bytes: bit 7 clear, bits 6-3 the offset (15: more follow) and bits 2-0 the
// count less one (7: more follow), then that many bytes; bit 7 set, bits 6-5 the offset (3:
// more follow) and bits 4-0 the count less two (31: more follow), then one byte repeated.
// More offset or count bytes are added up to one below 255.
void PclRasterRows::replacementDelta(std::string_view data)
{
    std::size_t at = 0;
    std::size_t pos = 0;
    const auto extend = [&](std::size_t value, std::size_t full) {
        if (value != full)
            return value;
        while (pos < data.size()) {
            const std::uint8_t more = Byte(data, pos++);
            value += more;
            if (more != 255)
                break;
        }
        return value;
    };
    while (pos < data.size()) {
        const std::uint8_t control = Byte(data, pos++);
        const bool repeated = (control & 0x80) != 0;
        std::size_t offset = repeated ? (control >> 5) & 3u : (control >> 3) & 15u;
        std::size_t count = repeated ? control & 31u : control & 7u;
        offset = extend(offset, repeated ? 3 : 15);
        count = extend(count, repeated ? 31 : 7) + (repeated ? 2 : 1);
        at = std::min(at + offset, m_row.size());
        if (repeated) {
            if (pos >= data.size())
                break;
            const std::uint8_t value = Byte(data, pos++);
            const std::size_t n = std::min(count, m_row.size() - at);
            std::fill_n(m_row.begin() + static_cast<std::ptrdiff_t>(at), n, value);
            at += n;
        } else {
            const std::size_t given = std::min(count, data.size() - pos);
            const std::size_t n = std::min(given, m_row.size() - at);
            std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(pos), n,
                m_row.begin() + static_cast<std::ptrdiff_t>(at));
            at += n;
            pos += given;
        }
    }
}

} // namespace quillmar::output
