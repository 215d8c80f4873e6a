#pragma once

#include "output/EscpBitImage.h"
#include "output/PrinterLanguage.h"

namespace quillmar::output {

// Epson ESC/P and ESC/P2 as far as text printing goes: character styles, pitches,
// condensed and double width, line spacing, page length, margins, super- and subscript
// and character tables. Graphics and barcodes are skipped by their length; other
// commands are dropped with their parameters.
class EscpLanguage : public PrinterLanguage
{
public:
    explicit EscpLanguage(const DosTextOptions& options);

    void raw(std::string_view in, std::string& out, bool final) override;
    bool jobSettled() const override { return m_seenText; }

private:
    // Reads the command at in[pos] (a control character or ESC); answers its length, or 0
    // when `in` ends inside it.
    std::size_t command(std::string_view in, std::size_t pos, std::string& out);
    std::size_t escape(std::string_view in, std::size_t pos, std::string& out);
    void setting(unsigned char code, unsigned char value, std::string& out);
    void reset();
    void updateFont();
    // Blanks wait for what follows them on the line (see raw()).
    void blank(std::string& out, char c);
    void keepBlanks(std::string& out);
    void plainBlanks(std::string& out);
    // Steps over ESC/P2 data whose length shows only as it is read: run-length raster
    // rows, remote-mode commands. Answers false when none is owed; advances pos, or holds
    // the bytes back when `in` ends inside a counter or a header.
    bool skipRead(std::string_view in, std::size_t& pos, bool final);

    DosTextOptions m_options;
    PrintState m_state;
    StateWriter m_writer;
    int m_codePage;
    double m_pitch = 10;
    bool m_condensed = false;
    bool m_doubleWidth = false; // ESC W, until switched off
    bool m_lineDoubleWidth = false; // SO, until the end of the line
    bool m_emphasized = false;
    bool m_doubleStrike = false;
    bool m_seenText = false;
    // Blanks since the last printed character of the line: with the state they are
    // printed in (m_blanks), and plain, for a line that ends in them; m_blankStart is
    // the writer before them.
    std::string m_blanks;
    std::string m_plainBlanks;
    StateWriter m_blankStart;
    std::size_t m_runLengthLeft = 0; // raster bytes still to come in run-length counts
    bool m_remote = false; // in ESC/P2 remote mode until ESC NUL NUL NUL
    bool m_jobLanguage = false; // behind ESC SOH, where "@EJL" lines may come
    EscpBitImageModes m_bitModes;
};

} // namespace quillmar::output
