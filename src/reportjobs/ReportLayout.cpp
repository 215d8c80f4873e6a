#include "reportjobs/ReportLayout.h"

ReportLayout::ReportLayout()
{
    // A new report: empty page header, detail and page footer bands.
    band(BandKind::PageHeader).height = 12.7;
    band(BandKind::Detail).height = 6.35;
    band(BandKind::PageFooter).height = 12.7;
}

QRectF PageSetup::printableRect() const
{
    const QSizeF oriented = orientedSize();
    return QRectF(margins.left(), margins.top(), oriented.width() - margins.left() - margins.right(),
        oriented.height() - margins.top() - margins.bottom());
}

QString BandKindName(BandKind kind)
{
    switch (kind) {
    case BandKind::PageHeader:
        return QStringLiteral("pageheader");
    case BandKind::Title:
        return QStringLiteral("title");
    case BandKind::Detail:
        return QStringLiteral("detail");
    case BandKind::Summary:
        return QStringLiteral("summary");
    case BandKind::PageFooter:
        return QStringLiteral("pagefooter");
    }
    return {};
}

QString BandKindCaption(BandKind kind)
{
    switch (kind) {
    case BandKind::PageHeader:
        return QStringLiteral("Paginakop");
    case BandKind::Title:
        return QStringLiteral("Titel");
    case BandKind::Detail:
        return QStringLiteral("Detail");
    case BandKind::Summary:
        return QStringLiteral("Samenvatting");
    case BandKind::PageFooter:
        return QStringLiteral("Paginavoet");
    }
    return {};
}

QString ItemKindName(ItemKind kind)
{
    switch (kind) {
    case ItemKind::Text:
        return QStringLiteral("text");
    case ItemKind::MasterField:
        return QStringLiteral("masterfield");
    case ItemKind::DetailField:
        return QStringLiteral("detailfield");
    case ItemKind::PageNumber:
        return QStringLiteral("pagenumber");
    case ItemKind::Date:
        return QStringLiteral("date");
    case ItemKind::Line:
        return QStringLiteral("line");
    case ItemKind::Box:
        return QStringLiteral("box");
    case ItemKind::Image:
        return QStringLiteral("image");
    }
    return {};
}

QString ItemKindCaption(ItemKind kind)
{
    switch (kind) {
    case ItemKind::Text:
        return QStringLiteral("Tekst");
    case ItemKind::MasterField:
        return QStringLiteral("Hoofdveld");
    case ItemKind::DetailField:
        return QStringLiteral("Detailveld");
    case ItemKind::PageNumber:
        return QStringLiteral("Paginanummer");
    case ItemKind::Date:
        return QStringLiteral("Datum");
    case ItemKind::Line:
        return QStringLiteral("Lijn");
    case ItemKind::Box:
        return QStringLiteral("Kader");
    case ItemKind::Image:
        return QStringLiteral("Afbeelding");
    }
    return {};
}
