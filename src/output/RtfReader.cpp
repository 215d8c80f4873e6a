/*
 * Parses RTF text into an RtfDocument in one forward pass over the bytes. A stack of GroupState
 * frames, copied on each '{' and popped on '}', carries the destination and the character and
 * paragraph formatting. Control words are looked up in a static table and change the top frame,
 * the font or colour table, or the text. Body characters are appended as UTF-8 to runs that split
 * whenever the resolved format changes, and each \par closes the pending runs into a paragraph.
 * Font and colour tables are collected as they are read and looked up when a run starts.
 */
#include "output/RtfReader.h"

#include "output/Utf8.h"

#include <algorithm>
#include <climits>
#include <map>
#include <unordered_map>

namespace quillmar::output {

namespace {

// Deeper groups are skipped whole; their state is never saved, so memory stays in
// proportion to the nesting a document may reasonably have.
constexpr std::size_t MaxGroupDepth = 256;
// Longer control words are read whole but match nothing.
constexpr std::size_t MaxWordLength = 32;

// Body text goes to the document, the two tables feed m_fonts and m_colors, and Skip drops
// everything until its group closes.
enum class Destination { Body, FontTable, ColorTable, Skip };

// What a group carries: the destination its text goes to and the formatting in effect.
struct GroupState
{
    Destination destination = Destination::Body;
    int font = -1; // -1: the document's default font
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    RtfScript script = RtfScript::Normal;
    int color = 0;
    int scaleX = 100;
    int unicodeSkip = 1;
    RtfParagraphFormat paragraph;
};

enum class Word {
    // destinations
    FontTable,
    ColorTable,
    SkippedDestination,
    // document
    DefaultFont,
    DefaultTab,
    // characters
    Par,
    Line,
    Tab,
    Page,
    Cell,
    Unicode,
    UnicodeSkip,
    Binary,
    Symbol,
    // character formatting
    Plain,
    Font,
    FontSize,
    CharacterScale,
    Flag, // on, or off with a parameter of 0
    FlagOff,
    Script,
    ColorIndex,
    ColorComponent,
    // paragraph formatting
    Pard,
    Alignment,
    ParagraphLength,
    TabStop,
};

// A control word and what it sets; which fields count depends on the kind of word.
struct WordInfo
{
    Word word;
    char32_t symbol = 0; // Symbol: the character
    bool GroupState::*flag = nullptr; // Flag, FlagOff
    RtfScript script = RtfScript::Normal; // Script
    int shift = 0; // ColorComponent: its place in 0xRRGGBB
    RtfAlignment alignment = RtfAlignment::Left; // Alignment
    int RtfParagraphFormat::*length = nullptr; // ParagraphLength
};

// The builders fill WordInfo's fields in declaration order and leave the rest at their defaults.
// Flag also builds FlagOff entries through its second argument.
WordInfo Flag(bool GroupState::*flag, Word word = Word::Flag)
{
    return { word, 0, flag };
}
WordInfo Script(RtfScript script)
{
    return { Word::Script, 0, nullptr, script };
}
WordInfo ColorComponent(int shift)
{
    return { Word::ColorComponent, 0, nullptr, RtfScript::Normal, shift };
}
WordInfo Alignment(RtfAlignment alignment)
{
    return { Word::Alignment, 0, nullptr, RtfScript::Normal, 0, alignment };
}
WordInfo Length(int RtfParagraphFormat::*length)
{
    return { Word::ParagraphLength, 0, nullptr, RtfScript::Normal, 0, RtfAlignment::Left, length };
}

// Built once on first use, the table maps each known control word to its action. Words not in it
// are ignored unless they follow \*. The keys are views of string literals, which live for the
// whole program.
const std::unordered_map<std::string_view, WordInfo>& Words()
{
    static const std::unordered_map<std::string_view, WordInfo> words = [] {
        // \sect and \row end a paragraph as \par does, and \cell writes a tab, so table rows come
        // out as tab-separated lines.
        std::unordered_map<std::string_view, WordInfo> w = {
            { "fonttbl", { Word::FontTable } },
            { "colortbl", { Word::ColorTable } },
            { "deff", { Word::DefaultFont } },
            { "deftab", { Word::DefaultTab } },
            { "par", { Word::Par } },
            { "sect", { Word::Par } },
            { "row", { Word::Par } },
            { "line", { Word::Line } },
            { "tab", { Word::Tab } },
            { "page", { Word::Page } },
            { "cell", { Word::Cell } },
            { "u", { Word::Unicode } },
            { "uc", { Word::UnicodeSkip } },
            { "bin", { Word::Binary } },
            { "plain", { Word::Plain } },
            { "f", { Word::Font } },
            { "fs", { Word::FontSize } },
            { "charscalex", { Word::CharacterScale } },
            { "b", Flag(&GroupState::bold) },
            { "i", Flag(&GroupState::italic) },
            { "ulnone", Flag(&GroupState::underline, Word::FlagOff) },
            { "strike", Flag(&GroupState::strike) },
            { "striked", Flag(&GroupState::strike) },
            { "v", Flag(&GroupState::hidden) },
            { "super", Script(RtfScript::Super) },
            { "sub", Script(RtfScript::Sub) },
            { "nosupersub", Script(RtfScript::Normal) },
            { "cf", { Word::ColorIndex } },
            { "red", ColorComponent(16) },
            { "green", ColorComponent(8) },
            { "blue", ColorComponent(0) },
            { "pard", { Word::Pard } },
            { "ql", Alignment(RtfAlignment::Left) },
            { "qc", Alignment(RtfAlignment::Center) },
            { "qr", Alignment(RtfAlignment::Right) },
            { "qj", Alignment(RtfAlignment::Justify) },
            { "li", Length(&RtfParagraphFormat::leftIndent) },
            { "ri", Length(&RtfParagraphFormat::rightIndent) },
            { "fi", Length(&RtfParagraphFormat::firstIndent) },
            { "sb", Length(&RtfParagraphFormat::spaceBefore) },
            { "sa", Length(&RtfParagraphFormat::spaceAfter) },
            { "sl", Length(&RtfParagraphFormat::lineSpacing) },
            { "tx", { Word::TabStop } },
            { "lquote", { Word::Symbol, 0x2018 } },
            { "rquote", { Word::Symbol, 0x2019 } },
            { "ldblquote", { Word::Symbol, 0x201C } },
            { "rdblquote", { Word::Symbol, 0x201D } },
            { "bullet", { Word::Symbol, 0x2022 } },
            { "endash", { Word::Symbol, 0x2013 } },
            { "emdash", { Word::Symbol, 0x2014 } },
            { "enspace", { Word::Symbol, ' ' } },
            { "emspace", { Word::Symbol, ' ' } },
            { "qmspace", { Word::Symbol, ' ' } },
        };
        // Every kind of underline underlines.
        for (std::string_view ul :
            { "ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth", "ulthd",
                "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave" })
            w.emplace(ul, Flag(&GroupState::underline));
        // Destinations whose text never prints.
        for (std::string_view skipped :
            { "annotation", "atnauthor", "atndate", "atnid", "atnparent", "atnref", "atntime", "atrfend",
                "atrfstart", "author", "bkmkend", "bkmkstart", "buptim", "category", "comment", "company",
                "creatim", "datafield", "datastore", "docvar", "doccomm", "falt", "fchars", "field_inst",
                "filetbl", "fldinst", "fname", "fontemb", "fontfile", "footer", "footerf", "footerl",
                "footerr", "footnote", "ftncn", "ftnsep", "ftnsepc", "generator", "header", "headerf",
                "headerl", "headerr", "hlinkbase", "info", "keywords", "latentstyles", "lchars",
                "listoverridetable", "listtable", "manager", "mmathPr", "nextfile", "nonshppict", "object",
                "objdata", "operator", "panose", "pgdsctbl", "pict", "printim", "private", "revtbl", "revtim",
                "rsidtbl", "rxe", "shp", "shppict", "stylesheet", "subject", "tc", "template", "themedata",
                "colorschememapping", "title", "txe", "userprops", "xe", "xmlnstbl" })
            w.emplace(skipped, WordInfo { Word::SkippedDestination });
        return w;
    }();
    return words;
}

// Answers the digit's value, or -1 for a character that is not hexadecimal.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
// Printable ASCII that stands for itself in RTF text.
bool IsPlain(char c)
{
    return c >= 0x20 && c < 0x7F && c != '\\' && c != '{' && c != '}';
}

// The reader holds views into the input, so the input must outlive it. read() is meant to be
// called once, because it moves the document out.
class Reader
{
public:
    explicit Reader(std::string_view input)
        : m_in(input)
    {
        // The bottom frame is the document's own. closeGroup never pops it, so state() always has
        // a frame.
        m_stack.emplace_back();
        const std::size_t first = input.find_first_not_of(" \t\r\n");
        // When the first non-blank character opens a group, the document is taken to be that one
        // group and reading stops when it closes. Otherwise the text is read to its end.
        m_oneGroup = first != std::string_view::npos && input[first] == '{';
    }

    RtfDocument read()
    {
        while (m_pos < m_in.size() && !m_finished) {
            const char c = m_in[m_pos++];
            switch (c) {
            case '{':
                openGroup();
                break;
            case '}':
                closeGroup();
                break;
            case '\\':
                readControl();
                break;
            // Bare line ends are not text in RTF; a paragraph ends only with \par or an escaped
            // line end.
            case '\r':
            case '\n':
                break;
            default:
                if (IsPlain(c) && plainTextGoesToBody()) {
                    // Plain text is the bulk of a document: take it in one piece.
                    const std::size_t begin = m_pos - 1;
                    while (m_pos < m_in.size() && IsPlain(m_in[m_pos]))
                        ++m_pos;
                    m_ignorable = false;
                    // The whole stretch of plain bytes is appended at once; each byte is printable
                    // ASCII, so it is already UTF-8.
                    currentRun().text.append(m_in.substr(begin, m_pos - begin));
                } else {
                    textByte(static_cast<unsigned char>(c));
                }
            }
        }
        // Text after the last \par becomes a final paragraph. It takes the paragraph format that
        // currentRun last sampled and, as its mark, its last run's format. Nothing is added when
        // no text followed the last \par.
        if (!m_runs.empty()) {
            RtfCharFormat mark = m_runs.back().format;
            m_doc.paragraphs.push_back({ m_lastParagraph, std::move(m_runs), std::move(mark) });
        }
        return std::move(m_doc);
    }

private:
    GroupState& state() { return m_stack.back(); }

    // Whether plain characters now are body text as they are, with nothing to skip.
    bool plainTextGoesToBody() const
    {
        return m_unicodeFallback == 0 && m_highSurrogate == 0 && m_overflow == 0
            && m_stack.back().destination == Destination::Body && !m_stack.back().hidden;
    }
    bool skipping() const { return m_overflow > 0 || m_stack.back().destination == Destination::Skip; }

    void openGroup()
    {
        // A fallback count and a pending \* never carry across a brace.
        m_unicodeFallback = 0;
        m_ignorable = false;
        // Past MaxGroupDepth, only a counter grows; the matching '}' decrements it, and while it
        // is above 0 everything is skipped. For example, with 257 frames on the stack, the next
        // '{' sets m_overflow to 1.
        if (m_overflow > 0 || m_stack.size() > MaxGroupDepth) {
            ++m_overflow;
            return;
        }
        // Inside the font table a new group starts an entry, so any name gathered so far is
        // cleared.
        if (state().destination == Destination::FontTable)
            m_fontName.clear();
        // The child starts as a copy of its parent, so formatting set inside a group ends when the
        // group closes.
        m_stack.push_back(m_stack.back());
        m_formatDirty = true;
    }

    void closeGroup()
    {
        m_unicodeFallback = 0;
        m_ignorable = false;
        if (m_overflow > 0) {
            --m_overflow;
            return;
        }
        // A font entry whose name has no closing ';' is committed when its group closes.
        if (state().destination == Destination::FontTable)
            commitFont();
        // The bottom frame stays even on an unmatched '}'.
        if (m_stack.size() > 1)
            m_stack.pop_back();
        m_formatDirty = true;
        // A document that is one group ends with it; what follows is not read.
        if (m_oneGroup && m_stack.size() == 1)
            m_finished = true;
    }

    void readControl()
    {
        if (m_pos >= m_in.size())
            return;
        // A backslash followed by anything but a letter is a control symbol made of that one
        // character.
        const char c = m_in[m_pos];
        if (!IsLetter(c)) {
            ++m_pos;
            controlSymbol(c);
            return;
        }
        const std::size_t begin = m_pos;
        while (m_pos < m_in.size() && IsLetter(m_in[m_pos]))
            ++m_pos;
        const std::string_view word = m_in.substr(begin, m_pos - begin);
        bool hasParameter = false;
        long long parameter = 0;
        bool negative = false;
        // A '-' counts only when a digit follows it, so in "\li-" the word has no parameter and
        // the '-' is read afterwards as text.
        if (m_pos + 1 < m_in.size() && m_in[m_pos] == '-' && IsDigit(m_in[m_pos + 1])) {
            negative = true;
            ++m_pos;
        }
        while (m_pos < m_in.size() && IsDigit(m_in[m_pos])) {
            hasParameter = true;
            // The parameter is capped at INT_MAX while its digits are read, so a long number
            // cannot overflow: \fs99999999999 gives INT_MAX.
            parameter = std::min<long long>(parameter * 10 + (m_in[m_pos] - '0'), INT_MAX);
            ++m_pos;
        }
        // One space after a control word is its delimiter and is consumed, not kept as text.
        if (m_pos < m_in.size() && m_in[m_pos] == ' ')
            ++m_pos;
        const int value = static_cast<int>(negative ? -parameter : parameter);
        if (consumeFallback())
            return;
        // Overlong words are consumed with their parameter but never looked up.
        if (word.size() <= MaxWordLength)
            controlWord(word, hasParameter, value);
    }

    // A character that stands in for the \u character before it is dropped.
    bool consumeFallback()
    {
        if (m_unicodeFallback == 0)
            return false;
        --m_unicodeFallback;
        return true;
    }

    void controlSymbol(char c)
    {
        switch (c) {
        // \' reads up to two hex digits; with none, nothing is written. For example, \'e9 gives
        // byte 0xE9, which textByte maps through code page 1252.
        case '\'': {
            int value = -1;
            if (m_pos < m_in.size() && HexValue(m_in[m_pos]) >= 0) {
                value = HexValue(m_in[m_pos++]);
                if (m_pos < m_in.size() && HexValue(m_in[m_pos]) >= 0)
                    value = value * 16 + HexValue(m_in[m_pos++]);
            }
            if (consumeFallback() || value < 0)
                return;
            textByte(static_cast<unsigned char>(value), true);
            return;
        }
        case '*':
            // \* marks the next control word; if that word is unknown, the rest of its group is
            // skipped.
            m_ignorable = true;
            return;
        case '\r':
        case '\n':
            // A backslash before a line end is read as \par.
            if (!consumeFallback())
                controlWord("par", false, 0);
            return;
        case '\\':
        case '{':
        case '}':
            if (!consumeFallback())
                textByte(static_cast<unsigned char>(c), true);
            return;
        case '~':
            if (!consumeFallback())
                text(0x00A0);
            return;
        case '_':
            if (!consumeFallback())
                text('-');
            return;
        default: // \- (optional hyphen), \: (index subentry), \| (formula) and the unknown
            consumeFallback();
            return;
        }
    }

    void controlWord(std::string_view word, bool hasParameter, int value)
    {
        // The \* mark applies to this word only, so it is taken and cleared before the lookup.
        const bool ignorable = m_ignorable;
        m_ignorable = false;
        const auto found = Words().find(word);
        if (found == Words().end()) {
            // An unknown destination marked ignorable is skipped whole.
            if (ignorable)
                state().destination = Destination::Skip;
            return;
        }
        const WordInfo& info = found->second;
        const Word w = info.word;
        // \bin is honoured even while skipping, because its parameter counts raw bytes that must
        // not be parsed as RTF. They are jumped over, at most to the end of the input, and a
        // negative count skips nothing.
        if (w == Word::Binary) {
            const auto count = static_cast<std::size_t>(std::max(value, 0));
            m_pos += std::min(count, m_in.size() - m_pos);
            return;
        }
        if (skipping())
            return;
        GroupState& s = state();
        // A flag word is on without a parameter or with a nonzero one: \b and \b1 set bold, and
        // \b0 clears it.
        const bool on = !hasParameter || value != 0;
        switch (w) {
        case Word::FontTable:
            s.destination = Destination::FontTable;
            m_fontName.clear();
            // \fonttbl starts the table afresh; the entry number is 0 until an \f inside the table
            // names one.
            m_fontEntry = 0;
            break;
        case Word::ColorTable:
            s.destination = Destination::ColorTable;
            // Colour entries are the values gathered at each ';', so an empty entry before the
            // first ';' stores 0 at index 0.
            m_colors.clear();
            m_rgb = 0;
            break;
        case Word::SkippedDestination:
            s.destination = Destination::Skip;
            break;
        case Word::DefaultFont:
            m_defaultFont = value;
            m_formatDirty = true;
            break;
        case Word::DefaultTab:
            if (value > 0)
                m_doc.defaultTab = value;
            break;
        case Word::Par:
            endParagraph();
            break;
        case Word::Line:
            text('\n');
            break;
        case Word::Tab:
        case Word::Cell:
            text('\t');
            break;
        case Word::Page:
            text('\f');
            break;
        case Word::Unicode:
            // The escape-code table writes underline as "\u " and "\u0 ". Neither is a
            // character (\u needs a number, U+0000 prints nothing), so they underline, and
            // no fallback character is skipped behind them.
            if (!hasParameter || value == 0)
                s.underline = on;
            else
                unicode(value);
            break;
        case Word::UnicodeSkip:
            s.unicodeSkip = std::clamp(value, 0, 16);
            break;
        case Word::Symbol:
            text(info.symbol);
            break;
        case Word::Plain:
            s.font = -1;
            // \plain resets character formatting to the reader's defaults (24 half-points, the
            // default font) but leaves the paragraph format and unicodeSkip alone.
            s.halfPoints = 24;
            s.bold = s.italic = s.underline = s.strike = s.hidden = false;
            s.script = RtfScript::Normal;
            s.color = 0;
            s.scaleX = 100;
            break;
        case Word::Font:
            // Inside the font table, \f starts the next entry, so the name gathered for the
            // previous one is first committed under that entry's number.
            if (s.destination == Destination::FontTable) {
                commitFont();
                m_fontEntry = value;
            } else {
                s.font = value;
            }
            break;
        case Word::FontSize:
            // A size of 0 or less, or no parameter, falls back to 24 half-points.
            s.halfPoints = value > 0 ? value : 24;
            break;
        case Word::CharacterScale:
            // Without a parameter, \charscalex restores 100 percent; other values are held to
            // 1..600.
            s.scaleX = hasParameter ? std::clamp(value, 1, 600) : 100;
            break;
        case Word::Flag:
            s.*info.flag = on;
            break;
        case Word::FlagOff:
            s.*info.flag = false;
            break;
        case Word::Script:
            s.script = info.script;
            break;
        case Word::ColorIndex:
            s.color = value;
            break;
        case Word::ColorComponent:
            // Each of \red, \green and \blue replaces its own byte of m_rgb, clamped to 0..255.
            // For example, \red255\green128 gives 0xFF8000 before the ';' stores it.
            m_rgb = (m_rgb & ~(0xFFu << info.shift))
                | (static_cast<std::uint32_t>(std::clamp(value, 0, 255)) << info.shift);
            break;
        case Word::Pard:
            s.paragraph = RtfParagraphFormat();
            break;
        case Word::Alignment:
            s.paragraph.alignment = info.alignment;
            break;
        case Word::ParagraphLength:
            s.paragraph.*info.length = value;
            break;
        case Word::TabStop:
            // Tab stops are kept sorted, up to 64 per paragraph format; a duplicate is inserted
            // after its equal.
            if (s.paragraph.tabStops.size() < 64)
                s.paragraph.tabStops.insert(
                    std::upper_bound(s.paragraph.tabStops.begin(), s.paragraph.tabStops.end(), value), value);
            break;
        case Word::Binary:
            break;
        }
        // Every handled word marks the format dirty; currentRun then starts a new run only if the
        // resolved format really changed.
        m_formatDirty = true;
    }

    void unicode(int value)
    {
        const auto unit = static_cast<char32_t>(value < 0 ? value + 65536 : value) & 0xFFFF;
        const char32_t high = m_highSurrogate;
        m_highSurrogate = 0;
        if (unit >= 0xD800 && unit < 0xDC00) {
            if (high != 0)
                text(0xFFFD);
            m_highSurrogate = unit;
        } else if (unit >= 0xDC00 && unit < 0xE000) {
            text(high != 0 ? 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00) : 0xFFFD);
        } else {
            if (high != 0)
                text(0xFFFD);
            text(unit);
        }
        m_unicodeFallback = state().unicodeSkip;
    }

    // A byte of text: a literal character, or an escaped one (\', \\, \{, \}).
    void textByte(unsigned char byte, bool escaped = false)
    {
        m_ignorable = false;
        // Escaped bytes already used up their fallback count in controlSymbol, so they are not
        // counted again here.
        if (!escaped && consumeFallback())
            return;
        if (skipping())
            return;
        switch (state().destination) {
        case Destination::FontTable:
            // In the font table, text bytes build the entry's name as UTF-8 until ';' commits it;
            // in the colour table only ';' matters.
            if (byte == ';')
                commitFont();
            else
                AppendUtf8(m_fontName, core::Cp1252ToUnicode(byte));
            return;
        case Destination::ColorTable:
            if (byte == ';') {
                m_colors.push_back(m_rgb);
                m_rgb = 0;
            }
            return;
        default:
            text(byte == '\t' ? U'\t' : core::Cp1252ToUnicode(byte));
        }
    }

    // A character of the body text. Control characters but tab, line and page breaks are
    // dropped.
    void text(char32_t cp)
    {
        if (skipping() || state().destination != Destination::Body || state().hidden)
            return;
        if (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\f')
            return;
        if (cp == 0x7F)
            return;
        // A high surrogate not followed by its low half is written as U+FFFD before this
        // character.
        if (m_highSurrogate != 0) {
            m_highSurrogate = 0;
            AppendUtf8(currentRun().text, 0xFFFD);
        }
        AppendUtf8(currentRun().text, cp);
    }

    RtfRun& currentRun()
    {
        // A run starts only when the format was marked dirty and then resolves differently from
        // the last run's, so toggles that cancel out, such as \b\b0, keep one run. The paragraph
        // format is sampled here too, for a final paragraph that has no \par.
        if (m_formatDirty || m_runs.empty()) {
            m_formatDirty = false;
            RtfCharFormat format = resolvedFormat();
            m_lastParagraph = state().paragraph;
            if (m_runs.empty() || !(m_runs.back().format == format))
                m_runs.push_back({ {}, std::move(format) });
        }
        return m_runs.back();
    }

    RtfCharFormat resolvedFormat() const
    {
        const GroupState& s = m_stack.back();
        RtfCharFormat f;
        // A group font of -1, or a number not in the table, falls back to the \deff font; with
        // neither in the table the family stays empty.
        auto font = m_fonts.find(s.font < 0 ? m_defaultFont : s.font);
        if (font == m_fonts.end())
            font = m_fonts.find(m_defaultFont);
        if (font != m_fonts.end())
            f.font = font->second;
        f.halfPoints = s.halfPoints;
        f.bold = s.bold;
        f.italic = s.italic;
        f.underline = s.underline;
        f.strike = s.strike;
        f.script = s.script;
        f.scaleX = s.scaleX;
        // Colour index 0 and indexes past the table stay black (0).
        if (s.color > 0 && static_cast<std::size_t>(s.color) < m_colors.size())
            f.color = m_colors[static_cast<std::size_t>(s.color)];
        return f;
    }

    void endParagraph()
    {
        // \par closes the runs so far under the paragraph format in effect now, with the current
        // format as its mark. This happens even when there are no runs, so an empty paragraph
        // still has a height.
        m_doc.paragraphs.push_back({ state().paragraph, std::move(m_runs), resolvedFormat() });
        m_runs.clear();
        m_formatDirty = true;
    }

    void commitFont()
    {
        // Spaces around the name are trimmed. An empty name leaves the entry unset, and a later
        // name for the same number replaces an earlier one.
        std::size_t end = m_fontName.size();
        while (end > 0 && m_fontName[end - 1] == ' ')
            --end;
        std::size_t begin = 0;
        while (begin < end && m_fontName[begin] == ' ')
            ++begin;
        if (begin < end)
            m_fonts[m_fontEntry] = m_fontName.substr(begin, end - begin);
        m_fontName.clear();
    }

    std::string_view m_in;
    std::size_t m_pos = 0;
    std::vector<GroupState> m_stack;
    // Groups opened beyond MaxGroupDepth and not yet closed.
    int m_overflow = 0;
    bool m_oneGroup = false;
    bool m_finished = false;
    bool m_ignorable = false;
    int m_unicodeFallback = 0;
    char32_t m_highSurrogate = 0;

    std::map<int, std::string> m_fonts;
    // The \deff number, used for groups whose font is -1 or not in the table.
    int m_defaultFont = 0;
    int m_fontEntry = 0;
    std::string m_fontName;
    std::vector<std::uint32_t> m_colors;
    std::uint32_t m_rgb = 0;

    RtfDocument m_doc;
    std::vector<RtfRun> m_runs;
    RtfParagraphFormat m_lastParagraph;
    bool m_formatDirty = true;
};

} // namespace

RtfDocument ReadRtf(std::string_view rtf)
{
    // Each call parses with a fresh Reader; empty input yields a document with no paragraphs.
    return Reader(rtf).read();
}

} // namespace quillmar::output
