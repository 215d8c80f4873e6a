/*
 * Decides whether a PCL job positions its own marks by scanning its bytes for the first sequence
 * that does, and stops there. PclPlacementScan takes the bytes in chunks of any size. Each call to
 * add walks the escape sequences with ReadPclSequence and passes over the data bytes that follow a
 * sequence ending in W. An unfinished sequence at the end of a chunk is held until the next call.
 * PclPlacesMarks feeds the spool file's blocks into one scan and stops reading as soon as it has
 * found such a sequence.
 */
#include "output/PclPages.h"

#include "output/HeldBytes.h"
#include "output/PclSequence.h"
#include "output/PositionedPages.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillmar::output {

namespace {

constexpr char Esc = 27;
// An incomplete sequence is held only when fewer than this many bytes remain from its ESC; a
// longer unfinished one is stepped over as if it had been read.
constexpr std::size_t LongestHeldSequence = 256;

// Whether a sequence places marks or moves the cursor to a place of its own.
bool Places(const PclSequence& sequence)
{
    // Of the two-character sequences, only the command '=' counts.
    if (sequence.parameterChar == 0)
        return sequence.command == '=';
    const char p = sequence.parameterChar;
    const char g = sequence.groupChar;
    for (const PclSequence::Part& part : sequence.parts) {
        const char l = part.letter;
        // One matching part is enough: any part of an &a sequence lettered R, C, H or V counts, as
        // do *p X or Y, *c P, any *r or *b sequence, any &f sequence and a % sequence ending in B.
        if ((p == '&' && g == 'a' && (l == 'R' || l == 'C' || l == 'H' || l == 'V'))
            || (p == '*' && g == 'p' && (l == 'X' || l == 'Y')) || (p == '*' && g == 'c' && l == 'P')
            || (p == '*' && (g == 'r' || g == 'b')) || (p == '&' && g == 'f') || (p == '%' && l == 'B'))
            return true;
    }
    return false;
}

std::size_t DataLength(const PclSequence& sequence)
{
    // Only a sequence whose last letter is W carries data bytes; "ESC*b12W" is followed by 12 of
    // them.
    if (sequence.parameterChar == 0 || sequence.parts.empty() || sequence.parts.back().letter != 'W')
        return 0;
    const double value = PclValue(sequence.parts.back().value);
    constexpr double most = static_cast<double>(std::numeric_limits<int>::max());
    // A NaN or negative count becomes 0, and a huge one is held at the largest int.
    return std::isnan(value) ? 0 : static_cast<std::size_t>(std::clamp(value, 0.0, most));
}

} // namespace

void PclPlacementScan::add(std::string_view in)
{
    // Once a placing sequence has been found, later chunks are not read.
    if (m_found)
        return;
    std::string joined;
    in = JoinHeld(m_hold, in, joined);
    std::size_t pos = 0;
    while (pos < in.size()) {
        // Data bytes may run across chunks. For "ESC*b100W" with 40 bytes left in this chunk, 40
        // are skipped here and m_skip carries 60 into the next call.
        if (m_skip > 0) {
            const std::size_t n = std::min(m_skip, in.size() - pos);
            m_skip -= n;
            pos += n;
            continue;
        }
        const std::size_t esc = in.find(Esc, pos);
        if (esc == std::string_view::npos)
            return;
        const PclSequence sequence = ReadPclSequence(in, esc);
        // The chunk ends inside a short sequence, so it is kept from its ESC and read again once
        // the next chunk is joined to it.
        if (sequence.status == PclSequence::Incomplete && in.size() - esc < LongestHeldSequence) {
            m_hold.assign(in.substr(esc));
            return;
        }
        if (sequence.status == PclSequence::Complete && Places(sequence)) {
            m_found = true;
            return;
        }
        // Broken or incomplete sequences are taken to have no data bytes.
        m_skip = sequence.status == PclSequence::Complete ? DataLength(sequence) : 0;
        // Moves on by at least one byte so that the loop always advances.
        pos = esc + std::max<std::size_t>(1, sequence.length);
    }
}

bool PclPlacesMarks(const platform::SpoolFile& file)
{
    PclPlacementScan scan;
    // The third callback ends the reading of blocks early once the scan has found a placing
    // sequence.
    ReadSpoolBlocks(
        file, [&scan](std::string_view block) { scan.add(block); }, [&scan] { return scan.found(); });
    return scan.found();
}

} // namespace quillmar::output
