/*
 * Keeps the fill patterns a PCL job downloads, by ID and under one byte limit, and turns a pattern
 * into a one-bit picture that tiles an area. define checks the header and replaces any pattern
 * already held under the ID. control deletes patterns or marks them permanent. m_bytes always
 * equals the sum of the stored bit strings because every removal goes through remove.
 * TilePclPattern lays the pattern's dot grid from a reference origin, so tiles line up across
 * separate areas.
 */
#include "output/PclPatterns.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillmar::output {

namespace {

unsigned Word(std::string_view data, std::size_t pos)
{
    // A big-endian 16-bit value from two bytes, so pos + 1 must lie inside the data.
    return static_cast<unsigned char>(data[pos]) * 256u + static_cast<unsigned char>(data[pos + 1]);
}

bool Dot(const PclPattern& pattern, long long x, long long y)
{
    // Wraps negative coordinates into the pattern: for x = -1 and width 8, ((-1 % 8) + 8) % 8
    // gives column 7.
    const long long column = ((x % pattern.width) + pattern.width) % pattern.width;
    const long long row = ((y % pattern.height) + pattern.height) % pattern.height;
    const auto rowBytes = static_cast<std::size_t>(pattern.width + 7) / 8;
    const auto byte = static_cast<unsigned char>(
        pattern.bits[static_cast<std::size_t>(row) * rowBytes + static_cast<std::size_t>(column) / 8]);
    return (byte & (0x80 >> (column % 8))) != 0;
}

} // namespace

std::string PclPatterns::define(int id, std::string_view data)
{
    // Format, continuation, bits per dot, reserved, height and width; format 20 adds its
    // resolutions across and down.
    if (data.size() < 8)
        return "onvolledige vulpatronen zijn weggelaten";
    const int format = static_cast<unsigned char>(data[0]);
    const std::size_t header = format == 20 ? 12 : 8;
    // Only formats 0 and 20 with one bit per dot (data[2]) are read; format 20 also needs its 12
    // header bytes.
    if ((format != 0 && format != 20) || data[2] != 1 || data.size() < header)
        return "gekleurde of onbekende vulpatronen zijn weggelaten";
    PclPattern pattern;
    pattern.height = static_cast<int>(Word(data, 4));
    pattern.width = static_cast<int>(Word(data, 6));
    // Resolutions beyond the printers' are held within them.
    if (format == 20 && Word(data, 8) > 0)
        pattern.dpi = std::clamp(static_cast<double>(Word(data, 8)), 75.0, 600.0);
    // A pattern with no dots is accepted without being stored, and any pattern already under the
    // ID stays.
    if (pattern.width == 0 || pattern.height == 0)
        return {};
    // Rows are padded to whole bytes: width 10 and height 3 give 2 bytes a row, 6 in all.
    const std::size_t size
        = static_cast<std::size_t>(pattern.width + 7) / 8 * static_cast<std::size_t>(pattern.height);
    const auto old = m_patterns.find(id);
    // The bytes of the pattern being replaced are freed before the limit is checked, so redefining
    // an ID at the same size never trips the limit on its own.
    const std::size_t freed = old == m_patterns.end() ? 0 : old->second.bits.size();
    if (m_bytes - freed + size > MaxBytes)
        return "vulpatronen boven " + std::to_string(MaxBytes >> 20) + " MiB zijn weggelaten";
    // Rows the data lacks are white.
    pattern.bits.assign(data.substr(header, size));
    pattern.bits.resize(size, '\0');
    // Removing the old pattern before storing the new one keeps m_bytes equal to the stored total.
    if (old != m_patterns.end())
        remove(old);
    m_bytes += size;
    m_patterns[id] = std::move(pattern);
    return {};
}

const PclPattern* PclPatterns::pattern(int id) const
{
    const auto found = m_patterns.find(id);
    return found == m_patterns.end() ? nullptr : &found->second;
}

void PclPatterns::remove(std::map<int, PclPattern>::iterator pattern)
{
    m_bytes -= pattern->second.bits.size();
    m_patterns.erase(pattern);
}

void PclPatterns::control(int command, int id)
{
    const auto found = m_patterns.find(id);
    switch (command) {
    case 0:
        m_patterns.clear();
        m_bytes = 0;
        break;
    case 1:
        // `next` is taken before `remove`, because erasing invalidates `p`.
        for (auto p = m_patterns.begin(); p != m_patterns.end();) {
            const auto next = std::next(p);
            if (!p->second.permanent)
                remove(p);
            p = next;
        }
        break;
    case 2:
        if (found != m_patterns.end())
            remove(found);
        break;
    case 4:
    case 5:
        // Command 4 makes the pattern temporary and 5 permanent; an ID that is not held is
        // ignored.
        if (found != m_patterns.end())
            found->second.permanent = command == 5;
        break;
    default:
        break;
    }
}

bool TilePclPattern(const PclPattern& pattern, const PositionedArea& area, double originX, double originY,
    std::size_t budget, PositionedRaster& out)
{
    if (pattern.width <= 0 || pattern.height <= 0 || !(pattern.dpi > 0))
        return false;
    // The size of one dot in points: 300 dpi gives 0.24 pt.
    const double dot = 72 / pattern.dpi;
    // The dots of the pattern's grid that the area covers.
    const auto first = [dot](double from, double origin) { return std::floor((from - origin) / dot + 1e-6); };
    const double left = first(area.x, originX);
    const double top = first(area.y, originY);
    // With origin 0, dot 0.24, area.x 1.0 and width 1.0: left = floor(4.17) = 4, the right edge is
    // ceil(8.33) = 9, so there are 5 columns.
    const double columns = std::ceil((area.x + area.width - originX) / dot - 1e-6) - left;
    const double rows = std::ceil((area.y + area.height - originY) / dot - 1e-6) - top;
    // An area that covers no dot is done, and `out` is left untouched.
    if (!(columns > 0 && rows > 0))
        return true;
    // The byte size is checked in double before it is converted to int.
    if ((columns + 7) / 8 * rows > static_cast<double>(budget))
        return false;
    out.dot = dot;
    out.x = originX + left * dot;
    out.y = originY + top * dot;
    out.columns = static_cast<int>(columns);
    out.rows = static_cast<int>(rows);
    const auto rowBytes = static_cast<std::size_t>(out.columns + 7) / 8;
    out.bits.assign(rowBytes * static_cast<std::size_t>(out.rows), '\0');
    // Each row of the pattern is laid out across once; the rows of the area copy it.
    std::vector<std::string> across(static_cast<std::size_t>(std::min(out.rows, pattern.height)));
    for (int y = 0; y < out.rows; ++y) {
        const auto row = static_cast<std::size_t>(y % pattern.height);
        // An empty entry is one not yet built; a built one is never empty, because columns > 0
        // gives rowBytes of at least 1.
        if (row < across.size() && across[row].empty()) {
            std::string& bits = across[row];
            bits.assign(rowBytes, '\0');
            for (int x = 0; x < out.columns; ++x)
                if (Dot(pattern, static_cast<long long>(left) + x, static_cast<long long>(top) + y))
                    bits[static_cast<std::size_t>(x) / 8] |= static_cast<char>(0x80 >> (x % 8));
        }
        std::copy(across[row].begin(), across[row].end(),
            out.bits.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * rowBytes));
    }
    return true;
}

} // namespace quillmar::output
