#include "reportjobs/ReportLayout.h"

namespace quillmar::reportjobs {

ReportLayout::ReportLayout()
{
    // A new report: empty page header, detail and page footer bands.
    band(BandKind::PageHeader).height = 12.7;
    band(BandKind::Detail).height = 6.35;
    band(BandKind::PageFooter).height = 12.7;
}

QRectF LayoutPageSetup::printableRect() const
{
    const QSizeF oriented = orientedSize();
    return QRectF(margins.left(), margins.top(), oriented.width() - margins.left() - margins.right(),
        oriented.height() - margins.top() - margins.bottom());
}

namespace {

// The name in layout files and the caption in the designer, in the order of the enums.
struct Names
{
    const char* name;
    const char* caption;
};

constexpr Names BandNames[BandKindCount] = {
    { "pageheader", "Paginakop" },
    { "title", "Titel" },
    { "detail", "Detail" },
    { "summary", "Samenvatting" },
    { "pagefooter", "Paginavoet" },
};

constexpr Names ItemNames[AllItemKinds.size()] = {
    { "text", "Tekst" },
    { "masterfield", "Hoofdveld" },
    { "detailfield", "Detailveld" },
    { "pagenumber", "Paginanummer" },
    { "date", "Datum" },
    { "line", "Lijn" },
    { "box", "Kader" },
    { "image", "Afbeelding" },
};

} // namespace

QString BandKindName(BandKind kind)
{
    return QLatin1String(BandNames[static_cast<std::size_t>(kind)].name);
}

QString BandKindCaption(BandKind kind)
{
    return QLatin1String(BandNames[static_cast<std::size_t>(kind)].caption);
}

QString ItemKindName(ItemKind kind)
{
    return QLatin1String(ItemNames[static_cast<std::size_t>(kind)].name);
}

QString ItemKindCaption(ItemKind kind)
{
    return QLatin1String(ItemNames[static_cast<std::size_t>(kind)].caption);
}

} // namespace quillmar::reportjobs
