#pragma once

#include "output/PositionedPage.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace quillmar::output {

// The page a printer-language reader draws on, and its hand-over: each page goes to the
// sink as soon as it is ejected, so that a job of any length takes the memory of one page.
// It keeps the limits that stop a hostile job from taking unbounded memory, and the notes
// of what the reader left out.
class PageMarks
{
public:
    using PageSink = std::function<void(PositionedPage& page)>;
    // The advance of a character of a proportional font, in points.
    using Measure = std::function<double(const PositionedFont& font, char32_t character)>;

    static constexpr std::size_t MaxMarksPerPage = 200000; // text runs, areas and pictures
    static constexpr std::size_t MaxRasterBytesPerPage = 64u << 20;
    static constexpr std::size_t MaxPathPointsPerPage = 1u << 20;

    PageMarks(double width, double height, PageSink sink);

    PositionedPage& page() { return m_page; }
    // Whether anything was drawn on the page.
    bool marked() const { return m_marked; }
    int pagesDone() const { return m_pagesDone; }

    // Whether one more mark fits on the page; when none does, says so (once).
    bool room();
    // The bytes of pictures the page can still take; spendRaster() takes them.
    std::size_t rasterRoom() const { return MaxRasterBytesPerPage - m_rasterBytes; }
    void spendRaster(std::size_t bytes) { m_rasterBytes += std::min(bytes, rasterRoom()); }

    // A character at x, y (its baseline), `advance` wide: it continues the last text run
    // where it stands right behind it in the same font (unless `alone`), else it starts a
    // run of its own.
    void addCharacter(double x, double y, const PositionedFont& font, double advance, bool underline,
        char32_t character, bool alone = false);
    void addArea(const PositionedArea& area);
    void addRaster(PositionedRaster raster); // counted with spendRaster() before
    // Whether `points` more points of paths fit on the page; when they do not, says so
    // (once).
    bool pathRoom(std::size_t points);
    // A path whose points fit in what the page can still take; false when they do not.
    bool addPath(PositionedPath path);
    void addText(PositionedText text);

    // Hands the page to the sink and starts an empty one.
    void eject();
    // The end of the job: a page with marks on it is ejected; a job without any page gives
    // one empty page.
    void finish();

    void note(std::string text) { m_notes.insert(std::move(text)); }
    // What was left out, in words, each once.
    std::vector<std::string> notes() const { return { m_notes.begin(), m_notes.end() }; }

private:
    void clear();

    double m_width;
    double m_height;
    PageSink m_sink;
    PositionedPage m_page;
    int m_pagesDone = 0;
    bool m_marked = false;
    std::size_t m_rasterBytes = 0;
    std::size_t m_pathPoints = 0;
    std::set<std::string> m_notes;
};

} // namespace quillmar::output
