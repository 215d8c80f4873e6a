/*
 * Collects what is drawn on the current page and hands each finished page to the sink. Every add
 * sets m_marked; eject() passes the page on, and clear() starts an empty page of the same size,
 * while the page count and notes last the whole job. Marks and path points are counted against
 * per-page limits, and each refusal becomes a note.
 */
#include "output/PageMarks.h"

#include <cmath>

namespace quillmar::output {

namespace {

constexpr double Epsilon = 1e-6;

} // namespace

PageMarks::PageMarks(double width, double height, PageSink sink)
    : m_width(width)
    , m_height(height)
    , m_sink(std::move(sink))
{
    clear();
}

void PageMarks::clear()
{
    // Only the page's contents go; the page count and the notes stay.
    m_page = PositionedPage();
    m_page.width = m_width;
    m_page.height = m_height;
    m_marked = false;
    m_rasterBytes = 0;
    m_pathPoints = 0;
}

bool PageMarks::room()
{
    if (m_page.texts.size() + m_page.areas.size() + m_page.rasters.size() + m_page.paths.size()
        < MaxMarksPerPage)
        return true;
    note("een pagina met meer dan " + std::to_string(MaxMarksPerPage)
        + " tekens, vlakken en afbeeldingen is niet helemaal afgedrukt");
    return false;
}

void PageMarks::addCharacter(double x, double y, const PositionedFont& font, double advance, bool underline,
    char32_t character, bool alone)
{
    if (!m_page.texts.empty() && !alone) {
        PositionedText& last = m_page.texts.back();
        // A fixed-pitch run stores one character's advance, a proportional run its whole width: a
        // fixed run at x 72 with three characters of 7.2 ends at 93.6, so a character placed at
        // 93.6 joins it.
        const double end = last.x
            + (font.proportional ? last.advance : last.advance * static_cast<double>(last.text.size()));
        if (std::fabs(last.y - y) < Epsilon && last.font == font && last.underline == underline
            && std::fabs(end - x) < 0.01
            && (font.proportional || std::fabs(last.advance - advance) < Epsilon)) {
            last.text += character;
            if (font.proportional)
                last.advance += advance; // a proportional run keeps its whole width
            m_marked = true;
            return;
        }
    }
    if (!room())
        return;
    PositionedText text;
    text.x = x;
    text.y = y;
    text.font = font;
    text.advance = advance;
    text.underline = underline;
    text.text = character;
    addText(std::move(text));
}

void PageMarks::addText(PositionedText text)
{
    m_page.texts.push_back(std::move(text));
    m_marked = true;
}

void PageMarks::addArea(const PositionedArea& area)
{
    m_page.areas.push_back(area);
    m_marked = true;
}

void PageMarks::addRaster(PositionedRaster raster)
{
    m_page.rasters.push_back(std::move(raster));
    m_marked = true;
}

bool PageMarks::pathRoom(std::size_t points)
{
    // m_pathPoints only grows after this check passes, so it never exceeds the limit and the
    // subtraction cannot wrap.
    if (points <= MaxPathPointsPerPage - m_pathPoints)
        return true;
    note("een pagina met meer dan " + std::to_string(MaxPathPointsPerPage)
        + " punten in lijntekeningen is niet helemaal afgedrukt");
    return false;
}

bool PageMarks::addPath(PositionedPath path)
{
    std::size_t points = 0;
    for (const auto& figure : path.figures)
        points += figure.size();
    if (!pathRoom(points) || !room())
        return false;
    m_pathPoints += points;
    m_page.paths.push_back(std::move(path));
    m_marked = true;
    return true;
}

void PageMarks::eject()
{
    m_sink(m_page);
    ++m_pagesDone;
    clear();
}

void PageMarks::finish()
{
    // A page is handed over only if something was drawn since the last eject, except in a job that
    // never ejected, which still gives one empty page.
    if (m_marked || m_pagesDone == 0)
        eject();
}

} // namespace quillmar::output
