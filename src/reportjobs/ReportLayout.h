#pragma once

#include <QByteArray>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <vector>

namespace quillmar::reportjobs {

// A report layout as plain data: page setup and five bands of placed items. Lengths are in
// millimetres; item rectangles are relative to the top-left corner of their band, which
// starts at the left page margin. Neither widgets nor painting live here.

enum class BandKind { PageHeader, Title, Detail, Summary, PageFooter };
constexpr int BandKindCount = 5;

enum class ItemKind { Text, MasterField, DetailField, PageNumber, Date, Line, Box, Image };
enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

// The line of the layout file a page, band or item was read from (counted from 1; 0 when it
// was not read from a file). It goes along through every edit, so a save can keep the
// file's own lines and the comments around them; two layouts that differ only in it are the
// same layout.
struct SourceLine
{
    int number = 0;

    bool operator==(const SourceLine&) const { return true; }
};

struct ItemFont
{
    QString family = QStringLiteral("Arial");
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const ItemFont&) const = default;
};

struct LayoutItem
{
    ItemKind kind = ItemKind::Text;
    QRectF rect; // mm within the band
    // Text: the text itself; PageNumber: a pattern in which "{page}" and "{pages}" are
    // replaced; Date: a date format such as "dd-MM-yyyy".
    QString text;
    QString field; // MasterField, DetailField: the field's name, case ignored
    QString image; // Image: a file, relative to the layout file's folder unless absolute
    ItemFont font;
    HorizontalAlignment align = HorizontalAlignment::Left;
    VerticalAlignment valign = VerticalAlignment::Top;
    bool wordWrap = false;
    double penWidth = 0.3; // Line, Box: mm
    SourceLine source {};

    bool operator==(const LayoutItem&) const = default;
};

struct LayoutBand
{
    double height = 0; // a band of height 0 is not printed
    std::vector<LayoutItem> items;
    SourceLine source {};

    bool operator==(const LayoutBand&) const = default;
};

struct LayoutPageSetup
{
    QString paper = QStringLiteral("A4");
    QSizeF size { 210, 297 }; // portrait width and height, mm
    bool landscape = false;
    QMarginsF margins { 6.35, 6.35, 6.35, 6.35 };
    QString printer; // the layout's own printer; empty for the print server's choice
    SourceLine source {};

    // Width and height as printed (landscape swaps them).
    QSizeF orientedSize() const { return landscape ? size.transposed() : size; }
    // The area inside the margins, in mm from the paper's top-left corner.
    QRectF printableRect() const;

    bool operator==(const LayoutPageSetup&) const = default;
};

struct ReportLayout
{
    ReportLayout();

    LayoutPageSetup page;
    std::array<LayoutBand, BandKindCount> bands;
    // Where relative image files are looked up: the layout file's folder. Not stored.
    QString folder;
    // The file's text as it was read, with the line numbers of the sources above; a save
    // keeps its comments, blank lines and the lines of what did not change. Not compared.
    QByteArray text;

    LayoutBand& band(BandKind kind) { return bands[static_cast<std::size_t>(kind)]; }
    const LayoutBand& band(BandKind kind) const { return bands[static_cast<std::size_t>(kind)]; }

    bool operator==(const ReportLayout& other) const { return page == other.page && bands == other.bands; }
};

// The names used in layout files and shown in the designer.
QString BandKindName(BandKind kind); // "pageheader", "title", ...
QString BandKindCaption(BandKind kind); // "Paginakop", "Titel", ...
QString ItemKindName(ItemKind kind); // "text", "masterfield", ...
QString ItemKindCaption(ItemKind kind); // "Tekst", "Hoofdveld", ...
constexpr std::array<BandKind, BandKindCount> AllBandKinds { BandKind::PageHeader, BandKind::Title,
    BandKind::Detail, BandKind::Summary, BandKind::PageFooter };
constexpr std::array<ItemKind, 8> AllItemKinds { ItemKind::Text, ItemKind::MasterField, ItemKind::DetailField,
    ItemKind::PageNumber, ItemKind::Date, ItemKind::Line, ItemKind::Box, ItemKind::Image };

} // namespace quillmar::reportjobs
