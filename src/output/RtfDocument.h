#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillmar::output {

// Formatted text as an RTF document describes it: paragraphs of runs of equally
// formatted text. Run texts are UTF-8; within them '\t' is a tab, '\n' a line break inside
// the paragraph and '\f' a page break.

enum class RtfScript { Normal, Super, Sub };
enum class RtfAlignment { Left, Center, Right, Justify };

struct RtfCharFormat
{
    std::string font; // family name from the font table; empty when the table names none
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    RtfScript script = RtfScript::Normal;
    std::uint32_t color = 0; // 0xRRGGBB; black for the automatic colour
    int scaleX = 100; // character width in percent of the font's

    bool operator==(const RtfCharFormat&) const = default;
};

// Lengths in twips (1/20 point).
struct RtfParagraphFormat
{
    RtfAlignment alignment = RtfAlignment::Left;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0; // relative to leftIndent; may be negative
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineSpacing = 0; // 0 automatic; above 0 at least; below 0 exactly its absolute value
    std::vector<int> tabStops;

    bool operator==(const RtfParagraphFormat&) const = default;
};

struct RtfRun
{
    std::string text;
    RtfCharFormat format;

    bool operator==(const RtfRun&) const = default;
};

struct RtfParagraph
{
    RtfParagraphFormat format;
    std::vector<RtfRun> runs;
    RtfCharFormat mark; // the formatting of the paragraph's end; gives an empty paragraph its height

    bool operator==(const RtfParagraph&) const = default;
};

struct RtfDocument
{
    std::vector<RtfParagraph> paragraphs;
    int defaultTab = 720; // distance of the default tab stops

    bool operator==(const RtfDocument&) const = default;
};

} // namespace quillmar::output
