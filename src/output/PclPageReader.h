#pragma once

#include "output/HpglPlotter.h"
#include "output/PageMarks.h"
#include "output/PclPatterns.h"
#include "output/PclSoftFonts.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::output {

class PclRasterRows;
struct PclSequence;

// HP PCL 5 read as the printer reads it: every character, rule and raster picture put on
// the page where the job's cursor commands place it. Pages go to the sink as soon as they
// are ejected, so that a job of any length takes the memory of one page.
//
// Positions follow HP's coordinate system: X from the left edge of the logical page (a
// little inside the sheet), Y from the top margin; a row position is the baseline of that
// row, three quarters of the line spacing below its top. HP-GL/2 drawings are drawn in
// their picture frame. What the reader cannot draw (scalable soft fonts, pictures beyond
// its limits ...) is left out and named in notes().
class PclPageReader
{
public:
    using Measure = PageMarks::Measure;
    using PageSink = PageMarks::PageSink;

    struct Options
    {
        double width = 595.276; // the sheet, in points, as it lies (turned for landscape)
        double height = 841.89;
        int codePage = 1252; // of the text until the job selects a symbol set
    };

    PclPageReader(const Options& options, Measure measure, PageSink sink);
    ~PclPageReader();
    PclPageReader(const PclPageReader&) = delete;
    PclPageReader& operator=(const PclPageReader&) = delete;

    // Bytes of the job in pieces of any size; a sequence cut by the end of a piece is read
    // whole with the next one.
    void add(std::string_view bytes);
    // The end of the job: a page with marks on it is ejected; a job without any page gives
    // one empty page.
    void finish();

    int pagesDone() const { return m_marks.pagesDone(); }
    // What was left out, in words, each once.
    std::vector<std::string> notes() const { return m_marks.notes(); }

    // Limits that keep a hostile job from taking unbounded memory or time (and those of
    // PageMarks).
    static constexpr std::size_t MaxRowBytes = 1u << 20; // one compressed raster row
    static constexpr int MaxMacroDepth = 2; // macros calling macros, as HP's printers allow
    static constexpr std::size_t MaxMacroBytes = 1u << 20; // all macros of a job together
    static constexpr std::size_t MacroBudget = 32u << 20; // macro bytes a job may run in all

private:
    struct Font
    {
        bool proportional = false;
        double pitch = 10;
        double height = 12;
        int style = 0;
        int weight = 0;
        int typeface = 3;
    };
    struct Cursor
    {
        double x = 0;
        double y = 0;
    };
    enum class Data { None, Skip, RasterRow, Text, FontHeader, Glyph, Pattern };

    void process(std::string_view in, bool final);
    std::size_t processText(std::string_view in, std::size_t pos);
    void act(const PclSequence& sequence);
    void actFont(Font& font, char letter, double value);
    void actPosition(char group, char letter, std::string_view text, double value);
    void actPage(char letter, double value);
    void actArea(char letter, double value);
    void fillWithPattern(const PositionedArea& area); // of the ID ESC*c#G gave
    void selectPattern(int type); // ESC*v#T: the current pattern, for text and areas
    void actRaster(char group, char letter, double value);
    void actMacro(char letter, double value);
    void enterHpgl(int how); // ESC%#B
    void leaveHpgl(int how); // ESC%#A, and the end of HP-GL/2 by a reset or the job's end
    HpglPlotter::Frame pictureFrame() const;
    void receive(std::string_view data); // the bytes a "W" command announced
    void reset();
    void resetMargins();

    void print(char32_t character);
    void printByte(unsigned char byte); // in the code page, or the soft font chosen
    void printSoft(const PclSoftFont& font, unsigned char byte);
    const PclSoftFont* activeSoftFont() const;
    bool fits(double advance);
    void lineFeed();
    void carriageReturn();
    void formFeed();
    void ejectPage();
    void drawOverlay();
    bool spend(std::size_t macroBytes);

    void startRaster(bool atCursor);
    void rasterData(std::string_view data); // of one "*b#W": a row, or rows by method 5
    // One row by the method; false when no further row of the picture can land.
    bool rasterRow(int method, std::string_view data);
    void skipRasterRows(double rows);
    void keepRaster(); // puts the picture read so far on the page
    void endRaster();

    void note(std::string text) { m_marks.note(std::move(text)); }
    const Font& activeFont() const { return m_fonts[m_secondary ? 1 : 0]; }
    PositionedFont positionedFont() const;
    double logicalLeft() const;
    double logicalWidth() const { return m_options.width - 2 * logicalLeft(); }
    void fontChanged();

    Options m_options;
    Measure m_measure;
    PageMarks m_marks;

    // Input not yet read: a sequence cut by the end of a piece, and data still owed.
    std::string m_hold;
    Data m_data = Data::None;
    std::size_t m_owed = 0;
    std::string m_received;
    bool m_lineStart = true; // PJL lines are read only at the start of a line
    bool m_pjlLine = false; // inside one
    bool m_hpgl = false; // inside HP-GL/2, until it returns to PCL
    HpglPlotter m_plotter;

    // Job and page state, as ESC E leaves it.
    int m_codePage;
    std::array<Font, 2> m_fonts;
    bool m_secondary = false;
    double m_hmi = 7.2; // points per column
    double m_vmi = 12; // points per line
    double m_topMargin = 36; // from the top of the sheet
    double m_textBottom = 0; // a line feed below this starts a new page
    double m_leftMargin = 0; // from the left edge of the logical page
    double m_rightMargin = 0;
    bool m_perforationSkip = true;
    int m_lineTermination = 0;
    bool m_underline = false;
    double m_unit = 72.0 / 300; // points per PCL unit
    Cursor m_cursor;
    bool m_pastMargin = false; // placed right of the right margin: text runs on to the page's edge
    std::vector<Cursor> m_pushed;
    double m_lastAdvance = 7.2; // for a backspace

    // The picture frame of HP-GL/2: its size (0: the default) and its top left corner on the
    // logical page (none: the left edge at the top margin).
    double m_frameWidth = 0;
    double m_frameHeight = 0;
    double m_plotWidth = 0; // the size the drawing was made for (ESC*c#K, #L); 0: the frame's
    double m_plotHeight = 0;
    std::optional<Cursor> m_frameAnchor;

    // Rectangular area fill.
    double m_areaWidth = 0;
    double m_areaHeight = 0;
    int m_patternId = 0;
    int m_patternType = 0; // ESC*v#T: 0 black, 1 white, 2 shade, 3 hatch, 4 the job's own
    int m_textInk = 100; // percent black of text in the current pattern
    bool m_textInkGrey = false; // a grey in place of the pattern's lines or dots, not yet noted
    PclPatterns m_patterns;
    Cursor m_patternOrigin; // where tiles of the job's own patterns are laid from, on the sheet

    // Raster graphics.
    int m_resolution = 75;
    int m_compression = 0;
    int m_rasterWidth = 0; // 0: to the edge of the logical page
    int m_rasterHeight = 0; // 0: to the bottom of the page
    bool m_rasterActive = false;
    int m_rasterRowsDone = 0; // of the raster graphics begun last, for its height
    PositionedRaster m_raster;
    std::unique_ptr<PclRasterRows> m_rows; // of the picture being read

    // Downloaded fonts.
    PclSoftFonts m_softFonts;
    int m_fontId = 0;
    int m_charCode = 0;
    std::array<int, 2> m_softSelected { -1, -1 }; // primary and secondary, by ID

    // Macros.
    int m_macroId = 0;
    std::map<int, std::string> m_macros;
    std::size_t m_macroBytes = 0;
    int m_defining = -1; // the macro whose definition is being read
    int m_overlay = -1;
    int m_depth = 0;
    std::size_t m_macroBudget = MacroBudget;
};

} // namespace quillmar::output
