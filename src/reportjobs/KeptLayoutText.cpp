#include "reportjobs/KeptLayoutText.h"

#include "reportjobs/LayoutFile.h"

#include <QList>

#include <map>
#include <optional>
#include <set>
#include <utility>

namespace quillmar::reportjobs {

namespace {

bool isEmpty(const LayoutBand& band)
{
    return band.height <= 0 && band.items.empty();
}

class KeptText
{
public:
    KeptText(const ReportLayout& layout, const ReportLayout& original)
        : m_layout(layout)
        , m_original(original)
    {
        m_lines = original.text.split('\n');
        m_finalNewline = original.text.endsWith('\n');
        if (m_finalNewline)
            m_lines.removeLast();
        if (!m_lines.isEmpty() && m_lines.first().endsWith('\r'))
            m_lineEnd = "\r";
        for (int n = 1; n <= m_lines.size(); ++n) {
            if (isComment(n))
                continue;
            m_blockStart[n] = m_trailing;
            m_trailing = n + 1;
        }
        for (BandKind kind : AllBandKinds) {
            const LayoutBand& band = original.band(kind);
            if (band.source.number > 0)
                m_bandAt[band.source.number] = kind;
            for (std::size_t i = 0; i < band.items.size(); ++i)
                m_itemAt[band.items[i].source.number] = { kind, i };
        }
        // An item that came from the file keeps its line and comments; should two items name
        // the same line (copies), the first one does.
        for (BandKind kind : AllBandKinds) {
            for (const LayoutItem& item : layout.band(kind).items) {
                if (m_itemAt.count(item.source.number) && m_kept.insert(item.source.number).second)
                    m_fromFile.insert(&item);
            }
        }
    }

    QByteArray write()
    {
        bool versionWritten = false;
        for (const auto& block : m_blockStart) {
            const int n = block.first;
            if (!versionWritten) {
                versionWritten = true;
                writeComments(n);
                m_out << line(n);
                if (m_original.page.source.number == 0 && !(m_layout.page == m_original.page))
                    m_out << FormatPageLine(m_layout.page).toUtf8() + m_lineEnd;
            } else if (n == m_original.page.source.number) {
                closeBand();
                writeComments(n);
                m_out << (m_layout.page == m_original.page ? line(n)
                                                           : anew(n, FormatPageLine(m_layout.page)));
            } else if (const auto band = m_bandAt.find(n); band != m_bandAt.end()) {
                closeBand();
                const BandKind kind = band->second;
                writeNewBandsBefore(kind);
                writeComments(n);
                const LayoutBand& now = m_layout.band(kind);
                m_out << (now.height == m_original.band(kind).height ? line(n)
                                                                     : anew(n, FormatBandLine(kind, now)));
                m_written.insert(kind);
                m_open = kind;
            }
            // Item lines are written with their band, in the order the band now has.
        }
        closeBand();
        writeNewBandsBefore(std::nullopt);
        for (int n = m_trailing; n <= m_lines.size(); ++n)
            m_out << line(n);
        QByteArray text = m_out.join('\n');
        if (m_finalNewline || m_lines.isEmpty())
            text += '\n';
        return text;
    }

private:
    bool isComment(int n) const
    {
        const QString text = QString::fromUtf8(line(n)).trimmed();
        return text.isEmpty() || text.startsWith(u'#');
    }

    QByteArray line(int n) const { return m_lines[n - 1]; }

    // A changed line written anew with the indentation of the line it replaces.
    QByteArray anew(int n, const QString& text) const
    {
        const QByteArray old = line(n);
        qsizetype indent = 0;
        while (indent < old.size() && (old[indent] == ' ' || old[indent] == '\t'))
            ++indent;
        return old.left(indent) + text.toUtf8() + m_lineEnd;
    }

    void writeComments(int n)
    {
        for (int i = m_blockStart.at(n); i < n; ++i)
            m_out << line(i);
    }

    void closeBand()
    {
        if (m_open)
            writeItems(*m_open);
        m_open.reset();
    }

    // Bands the file did not have, up to the canonical place of before (all with nothing).
    void writeNewBandsBefore(std::optional<BandKind> before)
    {
        for (BandKind kind : AllBandKinds) {
            if (before && kind == *before)
                return;
            if (m_written.count(kind) || m_original.band(kind).source.number > 0
                || isEmpty(m_layout.band(kind)))
                continue;
            m_out << FormatBandLine(kind, m_layout.band(kind)).toUtf8() + m_lineEnd;
            m_written.insert(kind);
            writeItems(kind);
        }
    }

    void writeItems(BandKind kind)
    {
        const std::vector<LayoutItem>& was = m_original.band(kind).items;
        std::size_t passed = 0; // the band's items in the file up to here are written or gone
        const auto passTo = [&](std::size_t end) {
            for (; passed < end; ++passed) {
                const int n = was[passed].source.number;
                if (!m_kept.count(n))
                    writeComments(n);
            }
        };
        for (const LayoutItem& item : m_layout.band(kind).items) {
            if (!m_fromFile.count(&item)) {
                m_out << QByteArray("  ") + FormatItemLine(item).toUtf8() + m_lineEnd;
                continue;
            }
            const int n = item.source.number;
            const auto [band, index] = m_itemAt.at(n);
            if (band == kind && index >= passed) {
                passTo(index);
                passed = index + 1;
            }
            writeComments(n);
            m_out << (m_original.band(band).items[index] == item ? line(n) : anew(n, FormatItemLine(item)));
        }
        passTo(was.size());
    }

    const ReportLayout& m_layout;
    const ReportLayout& m_original;
    QList<QByteArray> m_lines; // without their '\n'
    bool m_finalNewline = false;
    QByteArray m_lineEnd; // before the '\n' of a line written anew: "\r" in a file of CR LF lines
    // Line of the version, page, a band or an item -> the first line of the comments above it.
    std::map<int, int> m_blockStart;
    int m_trailing = 1; // the first of the comment lines at the end
    std::map<int, BandKind> m_bandAt;
    std::map<int, std::pair<BandKind, std::size_t>> m_itemAt;
    std::set<int> m_kept; // lines of the file's items that the layout still has
    std::set<const LayoutItem*> m_fromFile;
    std::set<BandKind> m_written;
    std::optional<BandKind> m_open; // the band whose items follow at the next band line
    QList<QByteArray> m_out;
};

} // namespace

QByteArray FormatKeepingText(const ReportLayout& layout, const ReportLayout& original)
{
    return KeptText(layout, original).write();
}

} // namespace quillmar::reportjobs
