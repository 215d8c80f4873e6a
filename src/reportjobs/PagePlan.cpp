/*
 * Works out which bands print on which page by filling each page's body from top to bottom.
 * PlanPages clamps a negative count to zero and runs one Planner. Its plan() opens the first page
 * and places the title, each detail record and then the summary, which pushes later bands onto new
 * pages. It then closes the last page and moves the pages out, so it runs once per Planner.
 */
#include "reportjobs/PagePlan.h"

#include <algorithm>

namespace quillmar::reportjobs {

namespace {

// Fills pages from top to bottom; bands of height 0 are left out.
class Planner
{
public:
    Planner(const ReportLayout& layout, int detailCount)
        : m_layout(layout)
        , m_detailCount(detailCount)
    {
        const QRectF area = layout.page.printableRect();
        // The body lies between the page header and the page footer. With A4 paper, 6.35 mm
        // margins and a 12.7 mm header and footer, it runs from 19.05 to 277.95 mm, so 40 detail
        // bands of 6.35 mm fit and the 41st starts page 2.
        m_bodyTop = area.top() + height(BandKind::PageHeader);
        m_footerTop = area.bottom() - height(BandKind::PageFooter);
    }

    std::vector<PlannedPage> plan()
    {
        startPage(0);
        place(BandKind::Title, 0);
        for (int r = 0; r < m_detailCount; ++r)
            place(BandKind::Detail, r);
        place(BandKind::Summary, m_detailCount - 1);
        finishPage();
        return std::move(m_pages);
    }

private:
    double height(BandKind kind) const { return std::max(0.0, m_layout.band(kind).height); }

    // Keeps the title's record 0 and the summary's count-1 within range; with no records every
    // band gets -1.
    int clamp(int record) const { return m_detailCount > 0 ? std::clamp(record, 0, m_detailCount - 1) : -1; }

    void startPage(int nextRecord)
    {
        m_pages.emplace_back();
        m_cursor = m_bodyTop;
        m_bodyBands = 0;
        if (height(BandKind::PageHeader) > 0)
            m_pages.back().bands.push_back(
                { BandKind::PageHeader, m_layout.page.printableRect().top(), clamp(nextRecord) });
    }

    void finishPage()
    {
        if (height(BandKind::PageFooter) > 0)
            m_pages.back().bands.push_back({ BandKind::PageFooter, m_footerTop, clamp(m_lastRecord) });
    }

    void place(BandKind kind, int record)
    {
        const double h = height(kind);
        if (h <= 0)
            return;
        constexpr double tolerance = 1e-6;
        // A page breaks only when it already holds a body band, so a band taller than the body
        // still lands on a fresh page by itself. The tolerance keeps rounding from pushing out a
        // band that fits exactly.
        if (m_bodyBands > 0 && m_cursor + h > m_footerTop + tolerance) {
            finishPage();
            // The new page's header shows the record of the band that opens the page, and the
            // footer of the page just closed shows the record of its last band.
            startPage(record);
        }
        m_pages.back().bands.push_back({ kind, m_cursor, clamp(record) });
        m_cursor += h;
        ++m_bodyBands;
        m_lastRecord = record;
    }

    const ReportLayout& m_layout;
    int m_detailCount;
    double m_bodyTop = 0;
    double m_footerTop = 0;
    double m_cursor = 0;
    int m_bodyBands = 0;
    int m_lastRecord = 0;
    std::vector<PlannedPage> m_pages;
};

} // namespace

std::vector<PlannedPage> PlanPages(const ReportLayout& layout, int detailCount)
{
    return Planner(layout, std::max(0, detailCount)).plan();
}

} // namespace quillmar::reportjobs
