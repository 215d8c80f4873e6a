#pragma once

#include "output/EscpBitImage.h"
#include "output/EscpCommands.h"
#include "output/PageMarks.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::output {

struct MonoBitmap;

// Epson ESC/P and ESC/P2 read as a 24-pin printer reads them: every character and every
// picture put where the print head stands, and the head moved as the printer moves it.
// Pages go to the sink as soon as they are ejected, so that a job of any length takes the
// memory of one page.
//
// The head starts at the top left corner of the printable area, `left` and `top` points
// inside the sheet. A character's cell hangs from the head's line: 24/180 inch high, its
// baseline 20/180 inch below the line; a picture's top row lies on the line. Double-height
// characters grow upward from the baseline; super- and subscript ones are two thirds high,
// in the upper or the lower part of the cell, and keep their column in fixed pitch.
class EscpPageReader
{
public:
    using Measure = PageMarks::Measure;
    using PageSink = PageMarks::PageSink;

    struct Options
    {
        double width = 595.276; // the sheet, in points, as it lies
        double height = 841.89;
        double left = 9; // the printable area, from the sheet's left and top edges
        double top = 24;
        int codePage = 1252; // of the text until the job selects a character table
    };

    // measure gives the widths of proportional characters (none: a tenth of an inch each).
    EscpPageReader(const Options& options, Measure measure, PageSink sink);

    // Bytes of the job in pieces of any size; a command cut by the end of a piece is read
    // whole with the next one.
    void add(std::string_view bytes);
    // The end of the job: a page with marks on it is ejected; a job without any page gives
    // one empty page.
    void finish();

    int pagesDone() const { return m_marks.pagesDone(); }
    // Whether the job moved the head to places of its own or printed graphics: positions,
    // bit images, raster graphics or barcodes; or used double height or proportional
    // spacing, which only the printer's way of drawing has.
    bool placesMarks() const { return m_placing; }
    // What was left out, in words, each once.
    std::vector<std::string> notes() const { return m_marks.notes(); }

    // Limits that keep a hostile job from taking unbounded memory or time (and those of
    // PageMarks).
    static constexpr std::size_t MaxHeldBytes = 8u << 20; // one picture's data, waited for

private:
    void process(std::string_view in, bool final);
    // Reads the command at in[pos]; answers its length, or 0 when `in` ends inside it.
    std::size_t command(std::string_view in, std::size_t pos, bool final);
    std::size_t escape(std::string_view in, std::size_t pos, bool final);
    void setting(unsigned char code, unsigned char value); // of the commands with one parameter
    std::size_t extended(std::string_view in, std::size_t pos, const EscpCommandSize& size);
    std::size_t bitImage(const EscpCommandSize& size, std::string_view in, std::size_t pos, bool final);
    std::size_t raster(std::string_view in, std::size_t pos, bool final);
    void barcode(std::string_view parameters); // ESC ( B, its bars as areas
    bool remote(std::string_view in, std::size_t& pos, bool final);
    void reset();

    void print(char32_t character);
    void place(const MonoBitmap& picture); // at the head, its top row on the head's line
    void carriageReturn() { m_x = m_leftMargin; }
    void lineFeed(double distance);
    void moveDown(double y); // ESC ( V and ESC ( v, as far as the printer goes
    void formFeed();
    void tab();

    double advance() const; // of a fixed-pitch character in the current pitch and width
    PositionedFont font() const; // the characters' font as the modes make it
    double pageBottom() const;
    void note(std::string text) { m_marks.note(std::move(text)); }
    bool doubled() const { return m_doubleHeight && !m_firstLineSingle; }

    Options m_options;
    Measure m_measure;
    PageMarks m_marks;
    bool m_placing = false;
    std::string m_hold;

    // Where the head stands, from the printable area's top left corner, in points.
    double m_x = 0;
    double m_y = 0;
    int m_codePage;
    double m_pitch = 10;
    bool m_condensed = false;
    bool m_doubleWidth = false; // ESC W, until switched off
    bool m_lineDoubleWidth = false; // SO, until the end of the line
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    bool m_doubleHeight = false; // ESC w: twice as high from the baseline, as wide as before
    // ESC w came on the page's first line: the printer cannot grow that line upward, so it
    // prints it at the normal height and doubles the lines after it.
    bool m_firstLineSingle = false;
    int m_script = 0; // ESC S: 1 superscript, -1 subscript; ESC T: 0
    bool m_proportional = false; // ESC p, ESC ! bit 1, ESC X 1
    double m_points = 10.5; // of proportional characters (ESC X)
    bool m_sansSerif = false; // ESC k 1; else Roman
    double m_extraSpace = 0; // ESC SP, after every character
    double m_lineSpacing = 12;
    double m_pageLength = 0; // 0: the sheet's
    double m_leftMargin = 0;
    double m_rightMargin = 0;
    double m_unit = 0; // ESC ( U in points; 0 until the job sets one
    std::vector<double> m_tabs; // ESC D, in points from the left margin; empty: every 8 columns
    EscpBitImageModes m_bitModes;
    bool m_remote = false; // ESC/P2 remote mode, until ESC NUL NUL NUL
    bool m_jobLanguage = false; // "@EJL" lines behind ESC SOH
};

} // namespace quillmar::output
