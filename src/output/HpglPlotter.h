#pragma once

#include "output/PageMarks.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::output {

// HP-GL/2 as a PCL 5 printer draws it inside its picture frame: lines and polylines,
// circles, arcs and rectangles, filled or outlined, with the pen's width and line type,
// and labels that stay text. Coordinates are plotter units of 1/1016 inch (0.025 mm) from
// the frame's lower left corner, Y upwards, or the job's own units once it scales them.
//
// Instructions are two letters and their parameters, ended by ';' or by the next
// instruction; bytes come in pieces of any size. Unknown instructions are skipped with
// their parameters; what the plotter cannot draw is named in the notes of the page marks.
class HpglPlotter
{
public:
    // The picture frame on the sheet: its top left corner and its size, in points.
    struct Frame
    {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;

        bool operator==(const Frame&) const = default;
    };

    explicit HpglPlotter(PageMarks& marks);

    // Starts drawing in the frame (a frame of another place or size brings back the
    // scaling points of its corners). With `pen` the pen starts there (points on the
    // sheet), else where it was left. Labels are read in the code page.
    void enter(const Frame& frame, std::optional<PositionedPoint> pen, int codePage);
    void add(std::string_view bytes);
    // Ends the instruction being read and hands the line drawn so far to the page.
    // Answers where the pen stands, in points on the sheet.
    PositionedPoint leave();
    // The state of a printer reset.
    void reset();

    // Limits that keep a hostile job in bounds.
    static constexpr std::size_t MaxLabel = 4096; // characters of one label
    static constexpr std::size_t MaxLinePoints = 4096; // of one line, before it is handed over
    static constexpr int MaxHatchLines = 400; // of one filled rectangle
    static constexpr std::size_t MaxPolygonPoints = 1u << 16; // of the polygon being defined

private:
    enum class Mode { Mnemonic, Parameters, Quoted, Label, Terminator, SymbolMode, Encoded };
    enum class Scaling { Off, Anisotropic, Isotropic, PointFactor };
    struct Point
    {
        double x = 0;
        double y = 0;
    };

    void begin();
    void number();
    void end();
    void execute(); // the instruction with all its parameters
    void move(double x, double y); // a coordinate pair of PU, PD, PA or PR

    // The defaults of DF, and of IN beyond them.
    void defaults();
    void initialize();
    void placePoints(); // P1 and P2 at the corners of the frame
    void computeScale();

    // From the job's units to plotter units, and from plotter units to the sheet.
    Point toPlotter(Point user) const;
    Point toUser(Point plotter) const;
    PositionedPoint toSheet(Point plotter) const;
    Point fromSheet(PositionedPoint sheet) const;
    double diagonal() const; // from P1 to P2, in plotter units

    void lineTo(Point plotter); // with the pen down, from the pen
    void moveTo(Point plotter); // with the pen up
    bool polygonRoom(std::size_t points);
    PositionedPath fillPath(); // in the fill type
    void endLine();
    PositionedPath newPath(bool fill) const;
    void addPath(PositionedPath path);
    void arc(Point center, double sweep, double chord, bool alone);
    void rectangle(Point corner, bool fill);
    void label();
    void encoded(unsigned char c); // a byte of PE's data
    void encodedNumber(long long value);

    PageMarks& m_marks;
    Frame m_frame;
    int m_codePage = 1252;

    // Reading.
    Mode m_mode = Mode::Mnemonic;
    std::string m_mnemonic;
    std::string m_token;
    std::vector<double> m_parameters;
    std::string m_label;

    // The plotter's state.
    int m_rotation = 0;
    Point m_p1;
    Point m_p2;
    Scaling m_scaling = Scaling::Off;
    std::array<double, 6> m_scaleParameters {};
    double m_scaleX = 1;
    double m_scaleY = 1;
    double m_offsetX = 0;
    double m_offsetY = 0;
    Point m_pen; // in plotter units
    bool m_penDown = false;
    bool m_absolute = true;
    int m_selectedPen = 1;
    bool m_relativeWidths = false;
    std::array<double, 2> m_penWidths {}; // of white and black pens, in mm or percent
    int m_lineType = 0; // 0 solid
    double m_patternLength = 4;
    bool m_patternInMillimetres = false;
    int m_fillType = 1;
    double m_fillOption = 0; // shading level, or hatch spacing
    double m_fillAngle = 0;
    bool m_relativeSize = false;
    double m_charWidth = 0; // 0: the default font's
    double m_charHeight = 0; // cm, or percent of P1 to P2
    bool m_relativeDirection = false;
    double m_run = 1;
    double m_rise = 0;
    char m_terminator = 3;
    int m_labelOrigin = 1; // the pen at the label's start (1-3), middle (4-6) or end (7-9), baseline first

    std::vector<PositionedPoint> m_line; // drawn with the pen down, not yet handed over

    // Polygon mode (PM): figures kept for EP and FP instead of drawn.
    bool m_polygonMode = false;
    std::vector<std::vector<PositionedPoint>> m_polygon;
    std::size_t m_polygonPoints = 0;
    bool m_figureOpen = false; // the last figure goes on at the pen

    // PE: numbers in base 64 (or 32 in 7-bit mode), least significant digit first.
    struct Encoded
    {
        bool sevenBit = false;
        int fraction = 0; // binary digits after the point
        char expect = 0; // ':' a pen, '>' the fraction, 0 a coordinate
        bool absolute = false; // the next pair
        bool penUp = false; // the next pair moves without drawing
        bool penDownBefore = false;
        unsigned long long digits = 0;
        int shift = 0;
        std::optional<double> x;
    } m_encoded;
};

} // namespace quillmar::output
