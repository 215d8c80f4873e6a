#pragma once

#include "output/PrinterLanguage.h"

namespace quillmar::output {

struct PclSequence;

// HP PCL: the escape-code table first, then every other escape sequence read by its syntax.
// The common job language (reset, page format, line spacing, margins, font selection,
// underline, symbol sets, copies, paper source) is acted upon; the rest is dropped, and so
// are lines of PJL job control, whose copies and duplex are acted upon too. Binary data behind "W" commands
// is skipped by its length.
class PclLanguage : public PrinterLanguage
{
public:
    explicit PclLanguage(const DosTextOptions& options);

    void raw(std::string_view in, std::string& out, bool final) override;
    std::string line(std::string_view text) override;
    void pageBreak() override { m_writer.newPage(); }
    bool usesEscapeTable() const override { return true; }
    bool jobSettled() const override { return m_seenText; }

private:
    void act(const PclSequence& sequence);
    void setFormLength(double lines);
    void countGraphics(const PclSequence& sequence);
    void actPjl(std::string_view line); // "@PJL SET COPIES/QTY/DUPLEX/BINDING"

    DosTextOptions m_options;
    PrintState m_initial;
    PrintState m_state;
    StateWriter m_writer;
    int m_codePage;
    double m_pitch = 10; // characters per inch, for margins given in columns
    bool m_seenText = false;
    bool m_inRaster = false; // between the start and the end of raster graphics
    int m_binding = 1; // PJL's BINDING for a duplex job: 1 long edge, 2 short edge
};

// Control codes dropped, text only: escape sequences (read by the PCL syntax) and control
// characters other than tabs are left out.
class PlainTextLanguage : public PrinterLanguage
{
public:
    explicit PlainTextLanguage(const DosTextOptions& options);

    void raw(std::string_view in, std::string& out, bool) override { out.append(in); }
    std::string line(std::string_view text) override;
    void pageBreak() override { m_writer.newPage(); }

private:
    int m_codePage;
    PrintState m_state; // the line pitch of a set number of lines per page, else nothing
    StateWriter m_writer;
};

} // namespace quillmar::output
