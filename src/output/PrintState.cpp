#include "output/PrintState.h"

#include "output/CodePages.h"

namespace quillmar::output {

namespace {

void Word(std::string& out, const char* word)
{
    out += "<$RTF>";
    out += word;
    out += ' ';
}

void Word(std::string& out, const char* word, int value)
{
    out += "<$RTF>";
    out += word;
    out += std::to_string(value);
    out += ' ';
}

} // namespace

void AppendStateChange(std::string& out, const PrintState& from, const PrintState& to)
{
    if (from.bold != to.bold)
        Word(out, to.bold ? "b" : "b0");
    if (from.italic != to.italic)
        Word(out, to.italic ? "i" : "i0");
    if (from.underline != to.underline)
        Word(out, to.underline ? "ul" : "ulnone");
    if (from.script != to.script)
        Word(out, to.script > 0 ? "super" : to.script < 0 ? "sub" : "nosupersub");
    if (from.halfPoints != to.halfPoints)
        Word(out, "fs", to.halfPoints);
    if (from.scaleX != to.scaleX)
        Word(out, "charscalex", to.scaleX);
    // \sl with a negative value means an exact line distance, so 240 twips becomes \sl-240; a
    // state of 0 writes \sl0, the automatic height.
    if (from.lineSpacing != to.lineSpacing)
        Word(out, "sl", -to.lineSpacing);
}

void AppendCharacter(std::string& out, unsigned char byte, int codePage)
{
    if (byte < 0x80 || codePage == DefaultCodePage) {
        out += static_cast<char>(byte);
        return;
    }
    const char32_t c = CodePageToUnicode(codePage, byte);
    if (c == 0)
        return;
    // \uN takes a signed 16-bit number; every code page character lies in that plane.
    const int value = c < 0x8000 ? static_cast<int>(c) : static_cast<int>(c) - 0x10000;
    out += "<$RTF>u";
    out += std::to_string(value);
    out += '?';
}

} // namespace quillmar::output
