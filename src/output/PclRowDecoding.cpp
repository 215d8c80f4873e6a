/*
 * Decodes one row of PCL raster data into a caller's byte string, which holds the previous row.
 * RowWriter writes from a position and drops bytes past the row's width while still counting them.
 * Methods 0 to 2 clear the row and write it from the start. Delta methods 3 and 9 change the
 * previous row in place, at offsets counted from where the last change ended, and leave every
 * other byte as it was.
 */
#include "output/PclRowDecoding.h"

#include <algorithm>

namespace {

// Writes into the row from `at`, clipped to its width.
class RowWriter
{
public:
    RowWriter(std::string& row, std::size_t at)
        : m_row(row)
        , m_at(at)
    { }
    void put(char byte)
    {
        // A byte past the row's end is counted but not stored.
        if (m_at < m_row.size())
            m_row[m_at] = byte;
        ++m_at;
    }
    void fill(char byte, std::size_t count)
    {
        for (std::size_t i = 0; i < count && m_at < m_row.size(); ++i)
            put(byte);
        if (m_at >= m_row.size())
            m_at += count;
    }
    std::size_t at() const { return m_at; }
    void skip(std::size_t count) { m_at += count; }
    bool full() const { return m_at >= m_row.size(); }

private:
    std::string& m_row;
    std::size_t m_at;
};

unsigned Byte(std::string_view data, std::size_t i)
{
    return static_cast<unsigned char>(data[i]);
}

void RunLength(std::string_view data, RowWriter& out)
{
    // Pairs of a count less one and a byte: 0x02 0xFF gives three 0xFF bytes. A trailing odd byte
    // is ignored.
    for (std::size_t i = 0; i + 1 < data.size() && !out.full(); i += 2)
        out.fill(data[i + 1], Byte(data, i) + 1);
}

void PackBits(std::string_view data, RowWriter& out)
{
    std::size_t i = 0;
    while (i < data.size() && !out.full()) {
        // Read as signed: 0 to 127 copy control + 1 literal bytes, -1 to -127 repeat the next byte
        // 1 - control times, and -128 does nothing. For example, 0xFD (-3) repeats the next byte 4
        // times.
        const int control = static_cast<signed char>(data[i++]);
        if (control >= 0) {
            const std::size_t count
                = std::min<std::size_t>(static_cast<std::size_t>(control) + 1, data.size() - i);
            for (std::size_t k = 0; k < count; ++k)
                out.put(data[i + k]);
            i += count;
        } else if (control != -128 && i < data.size()) {
            out.fill(data[i++], static_cast<std::size_t>(1 - control));
        }
    }
}

// A count of the delta methods: `bits` of the command byte, and when they are all set,
// more bytes that add until one is below 255.
std::size_t ExtendedCount(std::string_view data, std::size_t& i, unsigned first, unsigned all)
{
    std::size_t count = first;
    if (first != all)
        return count;
    while (i < data.size()) {
        const unsigned more = Byte(data, i++);
        count += more;
        // Extension bytes add up until one is below 255: a field of 31 followed by 255 and 10
        // gives 296. The 1 << 24 bound stops a long run of 255 bytes from growing the count
        // without end.
        if (more != 255 || count > (1u << 24))
            break;
    }
    return count;
}

void DeltaRow(std::string_view data, std::string& row)
{
    std::size_t at = 0;
    std::size_t i = 0;
    // Offsets only add, so once `at` reaches the width nothing more can land in the row.
    while (i < data.size() && at < row.size()) {
        const unsigned command = Byte(data, i++);
        const std::size_t count = (command >> 5) + 1;
        at += ExtendedCount(data, i, command & 0x1F, 0x1F);
        RowWriter out(row, at);
        for (std::size_t k = 0; k < count && i < data.size(); ++k)
            out.put(data[i++]);
        at = out.at();
    }
}

void ReplacementDelta(std::string_view data, std::string& row)
{
    std::size_t at = 0;
    std::size_t i = 0;
    while (i < data.size() && at < row.size()) {
        const unsigned command = Byte(data, i++);
        // Bit 7 chooses a repeated byte; when it is clear, literal bytes follow.
        if (command & 0x80) {
            // Run-length encoded replacement: offset in 2 bits, count in 5.
            at += ExtendedCount(data, i, (command >> 5) & 0x3, 0x3);
            // Counts here are stored less two: low bits of 3 repeat the byte 5 times.
            const std::size_t count = ExtendedCount(data, i, command & 0x1F, 0x1F) + 2;
            // With no byte left to repeat, decoding stops.
            if (i >= data.size())
                break;
            RowWriter out(row, at);
            out.fill(data[i++], count);
            at = out.at();
        } else {
            at += ExtendedCount(data, i, (command >> 3) & 0xF, 0xF);
            const std::size_t count = ExtendedCount(data, i, command & 0x7, 0x7) + 1;
            RowWriter out(row, at);
            for (std::size_t k = 0; k < count && i < data.size(); ++k)
                out.put(data[i++]);
            at = out.at();
        }
    }
}

} // namespace

bool DecodePclRasterRow(int method, std::string_view data, std::string& row)
{
    switch (method) {
    case 0:
    case 1:
    case 2: {
        // These methods replace the whole row, so it is cleared to white first and a short row
        // ends in white.
        std::fill(row.begin(), row.end(), '\0');
        RowWriter out(row, 0);
        if (method == 0)
            for (std::size_t i = 0; i < data.size() && !out.full(); ++i)
                out.put(data[i]);
        else if (method == 1)
            RunLength(data, out);
        else
            PackBits(data, out);
        return true;
    }
    case 3:
        DeltaRow(data, row);
        return true;
    case 9:
        ReplacementDelta(data, row);
        return true;
    default:
        return false;
    }
}
