#include "reportjobs/LayoutFile.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace quillmar::reportjobs;

namespace {

// Edits of the kinds the designer makes, chosen by the input's bytes: an item moved, one
// deleted, one carried into another band, a band's height changed.
ReportLayout edited(ReportLayout layout, const std::uint8_t* data, std::size_t size)
{
    std::size_t pick = size > 0 ? data[size - 1] : 0;
    std::vector<LayoutItem>* from = nullptr;
    for (BandKind kind : AllBandKinds) {
        auto& items = layout.band(kind).items;
        if (items.empty())
            continue;
        auto item = items.begin() + static_cast<std::ptrdiff_t>(pick % items.size());
        switch (pick % 3) {
        case 0:
            item->rect.moveLeft(item->rect.left() == 1 ? 2 : 1);
            break;
        case 1:
            items.erase(item);
            break;
        default:
            if (from && !from->empty()) {
                items.push_back(from->front());
                from->erase(from->begin());
            }
        }
        from = &items;
        pick /= 3;
    }
    LayoutBand& band = layout.band(AllBandKinds[pick % AllBandKinds.size()]);
    band.height = band.height == 7 ? 8 : 7;
    return layout;
}

} // namespace

// Whatever the reader accepts, it reads back exactly as it writes it: over the text it came
// from and written whole; and an edit of it, written over that text, reads back as edited.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ReportLayout layout;
    try {
        layout = ParseLayout(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    } catch (const LayoutError&) {
        return 0;
    }
    const QByteArray written = FormatLayout(layout);
    try {
        const ReportLayout again = ParseLayout(written);
        if (!(again == layout) || FormatLayout(again) != written)
            std::abort();
        const QByteArray whole = FormatNewLayout(layout);
        if (!(ParseLayout(whole) == layout) || FormatNewLayout(ParseLayout(whole)) != whole)
            std::abort();
        const ReportLayout changed = edited(layout, data, size);
        if (!(ParseLayout(FormatLayout(changed)) == changed))
            std::abort();
    } catch (const LayoutError&) {
        std::abort();
    }
    return 0;
}
