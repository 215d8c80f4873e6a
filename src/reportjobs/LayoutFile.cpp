/*
 * Reads and writes the line-based text form of a report layout. ParseLayout splits each line with
 * tokenize, hands its key=value pairs to a Values object that gives out checked texts, numbers and
 * named choices and refuses any key left unread, and fills the page, the bands and their items in
 * file order. Each item belongs to the band line read before it. The Format functions write the
 * same keys back, with numbers through mm() and texts through quoted(), which share their rounding
 * and the Escapes table with the reader. FormatLayout chooses between returning the old text,
 * writing the layout whole and calling FormatKeepingText.
 */
#include "reportjobs/LayoutFile.h"

#include "core/GuardedRead.h"
#include "core/WholeFileWriter.h"
#include "reportjobs/KeptLayoutText.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace quillmar::reportjobs {

namespace {

const QString Magic = QStringLiteral("QuillmarLayout");
constexpr double MaxLength = 5000; // mm; far beyond any paper

// Every parse error ends here as a LayoutError. A positive line number is put in front of the
// message; 0 is used for faults of the whole file, such as an empty one.
[[noreturn]] void fail(int line, const QString& message)
{
    const QString text = line > 0 ? QStringLiteral("Regel %1: %2").arg(line).arg(message) : message;
    throw LayoutError(text.toStdString());
}

// One line cut into its leading words and its key=value pairs.
struct LineTokens
{
    // The leading words, such as item and text, that name the kind of line.
    QStringList words;
    // Keys are unique per line. Because the map is sorted, the first leftover key, which
    // Values::finish reports, is the alphabetically first one.
    std::map<QString, QString> values;
};

// Characters written as a backslash and a letter inside quoted texts: the character itself
// and the letter that stands for it.
constexpr std::array<std::pair<char16_t, char16_t>, 5> Escapes { {
    { u'\\', u'\\' },
    { u'"', u'"' },
    { u'\n', u'n' },
    { u'\r', u'r' },
    { u'\t', u't' },
} };

// Reads the quoted text whose opening quote is at line[i] and undoes the escapes of Escapes. On
// return, i is just past the closing quote; for example the characters "a\"b" give a"b.
QString readQuoted(const QString& line, qsizetype& i, int lineNo)
{
    QString value;
    for (++i; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'"') {
            ++i;
            return value;
        }
        if (c != u'\\') {
            value += c;
            continue;
        }
        // A backslash as the last character of the line leaves the text unclosed and ends in the
        // error below.
        if (++i == line.size())
            break;
        const auto escape = std::find_if(
            Escapes.begin(), Escapes.end(), [&](const auto& e) { return e.second == line[i].unicode(); });
        if (escape == Escapes.end())
            fail(lineNo, QStringLiteral("onbekend escapeteken \\%1").arg(line[i]));
        // Only the letters listed in Escapes are accepted after a backslash; any other letter
        // fails instead of being kept as written.
        value += QChar(escape->first);
    }
    fail(lineNo, QStringLiteral("tekst zonder afsluitend aanhalingsteken"));
}

// Cuts a trimmed line into leading words and then key=value pairs, and refuses a bare word after
// the first pair, so words always come first. An unquoted value runs to the next blank, so a=b=c
// gives a the value b=c. A quoted value may hold blanks but must be followed by a blank or the end
// of the line. For example, item text x=1 text="a b" gives the words item and text and the values
// x=1 and text=a b.
LineTokens tokenize(const QString& line, int lineNo)
{
    LineTokens tokens;
    qsizetype i = 0;
    while (i < line.size()) {
        if (line[i].isSpace()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < line.size() && !line[i].isSpace() && line[i] != u'=' && line[i] != u'"')
            ++i;
        const QString word = line.mid(start, i - start);
        // A quote straight after a word with no "=" between them, as in abc"x", has no key to
        // belong to.
        if (i < line.size() && line[i] == u'"')
            fail(lineNo, QStringLiteral("aanhalingsteken zonder sleutel"));
        if (i == line.size() || line[i] != u'=') {
            if (!tokens.values.empty())
                fail(lineNo, QStringLiteral("los woord \"%1\" na de sleutels").arg(word));
            tokens.words << word;
            continue;
        }
        if (word.isEmpty())
            fail(lineNo, QStringLiteral("\"=\" zonder sleutel"));
        ++i;
        QString value;
        if (i < line.size() && line[i] == u'"') {
            value = readQuoted(line, i, lineNo);
            if (i < line.size() && !line[i].isSpace())
                fail(lineNo, QStringLiteral("tekens direct na een tekst tussen aanhalingstekens"));
        } else {
            const qsizetype valueStart = i;
            while (i < line.size() && !line[i].isSpace())
                ++i;
            value = line.mid(valueStart, i - valueStart);
        }
        // emplace keeps the first value, so a second use of the same key on one line is refused.
        if (!tokens.values.emplace(word, value).second)
            fail(lineNo, QStringLiteral("sleutel %1 komt twee keer voor").arg(word));
    }
    return tokens;
}

// Takes the values of one line out by key; what is left at the end is unknown.
class Values
{
public:
    Values(std::map<QString, QString> values, int lineNo)
        : m_values(std::move(values))
        , m_line(lineNo)
    { }

    // Only looks and takes nothing, so a key that is only checked stays behind and is refused by
    // finish.
    bool has(const QString& key) const { return m_values.count(key) != 0; }

    // Hands out the value and removes it, so that finish can tell which keys were never read. A
    // missing key gives def.
    QString text(const QString& key, const QString& def = {})
    {
        const auto it = m_values.find(key);
        if (it == m_values.end())
            return def;
        QString value = it->second;
        m_values.erase(it);
        return value;
    }

    // An absent key gives def without any check; a present one must parse and lie within min and
    // max after rounding.
    double number(const QString& key, double def, double min, double max)
    {
        if (!has(key))
            return def;
        return toNumber(key, text(key), min, max);
    }

    // Parses the value, rounds it to three decimals and checks it against min and max; for example
    // 12.3456 becomes 12.346. Rounding is only done up to 1e9 in size. Larger numbers are left as
    // they are and fail the range check, since every max passed in this file is at most MaxLength.
    double toNumber(const QString& key, const QString& value, double min, double max) const
    {
        bool ok = false;
        double v = value.toDouble(&ok);
        // Kept to the thousandth the file is written with, so what is read is exactly what
        // a save writes and reads back.
        if (ok && std::isfinite(v) && std::abs(v) <= 1e9)
            v = std::round(v * 1000) / 1000;
        if (!ok || !std::isfinite(v) || v < min || v > max)
            fail(m_line,
                QStringLiteral("%1=%2 is geen getal van %3 tot %4").arg(key, value).arg(min).arg(max));
        return v;
    }

    // Maps the named value to its enum through names. An absent key gives def, and a name not in
    // the table fails. nameOf uses the same tables when writing, so reading and writing share one
    // spelling.
    template <typename Enum, std::size_t N>
    Enum choice(const QString& key, Enum def, const std::array<std::pair<Enum, const char*>, N>& names)
    {
        if (!has(key))
            return def;
        const QString value = text(key);
        for (const auto& [e, name] : names) {
            if (value == QLatin1String(name))
                return e;
        }
        fail(m_line, QStringLiteral("onbekende waarde %1=%2").arg(key, value));
    }

    // what: the kind of line, for the message ("page", "item text", ...).
    void finish(const QString& what) const
    {
        // Called once a line's keys have been read. Any key still here was not used for this kind
        // of line, so it is refused instead of being lost on the next save.
        if (!m_values.empty())
            fail(m_line, QStringLiteral("onbekende sleutel %1 voor %2").arg(m_values.begin()->first, what));
    }

private:
    std::map<QString, QString> m_values;
    int m_line;
};

// Name tables shared by reading (Values::choice) and writing (nameOf).
constexpr std::array<std::pair<bool, const char*>, 2> Orientations { { { false, "portrait" },
    { true, "landscape" } } };
constexpr std::array<std::pair<bool, const char*>, 2> YesNo { { { false, "no" }, { true, "yes" } } };
constexpr std::array<std::pair<HorizontalAlignment, const char*>, 3> HorizontalNames { {
    { HorizontalAlignment::Left, "left" },
    { HorizontalAlignment::Center, "center" },
    { HorizontalAlignment::Right, "right" },
} };
constexpr std::array<std::pair<VerticalAlignment, const char*>, 3> VerticalNames { {
    { VerticalAlignment::Top, "top" },
    { VerticalAlignment::Middle, "middle" },
    { VerticalAlignment::Bottom, "bottom" },
} };

// Reads the page keys over the values page already holds, so an absent key keeps the old value.
// margins is read as four comma-separated numbers: left, top, right, bottom. The area from
// printableRect is checked only after all keys are applied, and it must be at least 1 wide and 1
// high.
void readPage(LayoutPageSetup& page, Values& values, int lineNo)
{
    page.paper = values.text(QStringLiteral("paper"), page.paper);
    page.size.setWidth(values.number(QStringLiteral("width"), page.size.width(), 10, MaxLength));
    page.size.setHeight(values.number(QStringLiteral("height"), page.size.height(), 10, MaxLength));
    page.landscape = values.choice(QStringLiteral("orientation"), page.landscape, Orientations);
    if (values.has(QStringLiteral("margins"))) {
        // split keeps empty parts, so 1,,2,3 still has four parts, and the empty part fails in
        // toNumber.
        const QStringList parts = values.text(QStringLiteral("margins")).split(u',');
        if (parts.size() != 4)
            fail(lineNo, QStringLiteral("margins heeft vier getallen nodig: links,boven,rechts,onder"));
        double m[4];
        for (int i = 0; i < 4; ++i)
            m[i] = values.toNumber(QStringLiteral("margins"), parts[i], 0, MaxLength);
        page.margins = QMarginsF(m[0], m[1], m[2], m[3]);
    }
    page.printer = values.text(QStringLiteral("printer"), page.printer);
    const QRectF area = page.printableRect();
    if (area.width() < 1 || area.height() < 1)
        fail(lineNo, QStringLiteral("de marges laten geen ruimte op het papier"));
}

// Looks up the name among AllItemKinds through ItemKindName; an unknown name fails.
ItemKind itemKindOf(const QString& name, int lineNo)
{
    for (ItemKind kind : AllItemKinds) {
        if (ItemKindName(kind) == name)
            return kind;
    }
    fail(lineNo, QStringLiteral("onbekend soort item \"%1\"").arg(name));
}

BandKind bandKindOf(const QString& name, int lineNo)
{
    for (BandKind kind : AllBandKinds) {
        if (BandKindName(kind) == name)
            return kind;
    }
    fail(lineNo, QStringLiteral("onbekende band \"%1\"").arg(name));
}

// Line, Box and Image carry no text, font or alignment keys; every other kind does.
bool showsText(ItemKind kind)
{
    return kind != ItemKind::Line && kind != ItemKind::Box && kind != ItemKind::Image;
}

// The two field kinds read and write a field key instead of text.
bool isField(ItemKind kind)
{
    return kind == ItemKind::MasterField || kind == ItemKind::DetailField;
}

// Reads the keys that the item's kind uses; any other key is left over and refused.
LayoutItem readItem(ItemKind kind, Values& values, int lineNo)
{
    LayoutItem item;
    item.kind = kind;
    // x and y may be negative, while width and height may not. An absent key gives 0.
    const double x = values.number(QStringLiteral("x"), 0, -MaxLength, MaxLength);
    const double y = values.number(QStringLiteral("y"), 0, -MaxLength, MaxLength);
    const double w = values.number(QStringLiteral("width"), 0, 0, MaxLength);
    const double h = values.number(QStringLiteral("height"), 0, 0, MaxLength);
    item.rect = QRectF(x, y, w, h);
    // Each kind reads at most one content key: field for the field kinds, image for Image, text
    // for the other text kinds, and none for Line and Box.
    if (isField(kind))
        item.field = values.text(QStringLiteral("field"));
    else if (kind == ItemKind::Image)
        item.image = values.text(QStringLiteral("image"));
    else if (showsText(kind))
        item.text = values.text(QStringLiteral("text"));
    if (kind == ItemKind::Line || kind == ItemKind::Box)
        item.penWidth = values.number(QStringLiteral("pen"), item.penWidth, 0, 100);
    // Line, Box and Image stop here, so a font or align key on them is left over and refused by
    // finish.
    if (!showsText(kind))
        return item;
    item.font.family = values.text(QStringLiteral("font"), item.font.family);
    item.font.size = values.number(QStringLiteral("size"), item.font.size, 1, 1000);
    // style is a comma list. Each known word only switches its flag on and regular switches
    // nothing, so bold,regular reads as bold.
    if (values.has(QStringLiteral("style"))) {
        const QString style = values.text(QStringLiteral("style"));
        for (const QString& part : style.split(u',')) {
            if (part == u"bold")
                item.font.bold = true;
            else if (part == u"italic")
                item.font.italic = true;
            else if (part == u"underline")
                item.font.underline = true;
            else if (part != u"regular")
                fail(lineNo, QStringLiteral("onbekende stijl %1").arg(part));
        }
    }
    item.align = values.choice(QStringLiteral("align"), item.align, HorizontalNames);
    item.valign = values.choice(QStringLiteral("valign"), item.valign, VerticalNames);
    item.wordWrap = values.choice(QStringLiteral("wrap"), item.wordWrap, YesNo);
    return item;
}

// The first line that is neither blank nor a comment must be exactly the magic word and a version
// number, with no keys. The version must be from 1 up to LayoutFormatVersion.
int readVersion(const LineTokens& tokens, int lineNo)
{
    if (tokens.words.size() != 2 || tokens.words[0] != Magic || !tokens.values.empty())
        fail(lineNo, QStringLiteral("dit is geen Quillmar-layout"));
    bool ok = false;
    const int version = tokens.words[1].toInt(&ok);
    if (!ok || version < 1)
        fail(lineNo, QStringLiteral("ongeldige layoutversie %1").arg(tokens.words[1]));
    if (version > LayoutFormatVersion)
        fail(lineNo,
            QStringLiteral("layoutversie %1 is nieuwer dan deze Quillmar kan lezen (tot %2)")
                .arg(version)
                .arg(LayoutFormatVersion));
    return version;
}

// Writes the text in quotes using the escapes of Escapes, the inverse of readQuoted. For example,
// a tab becomes \t and a quote becomes \".
QString quoted(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        const auto escape = std::find_if(
            Escapes.begin(), Escapes.end(), [&](const auto& e) { return e.first == c.unicode(); });
        if (escape == Escapes.end()) {
            out += c;
        } else {
            out += u'\\';
            out += QChar(escape->second);
        }
    }
    return out + u'"';
}

QString mm(double value)
{
    QString text = QString::number(value, 'f', 3);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == u"-0" ? QStringLiteral("0") : text;
}

// Returns the name of value in names, or an empty string when the table lacks it.
template <typename Enum, std::size_t N>
QString nameOf(Enum value, const std::array<std::pair<Enum, const char*>, N>& names)
{
    for (const auto& [e, name] : names) {
        if (e == value)
            return QLatin1String(name);
    }
    return {};
}

} // namespace

// Writes position, then content, then font keys for text kinds or pen for Line and Box; Image gets
// neither. Every key readItem reads for the kind is written, so the line reads back as the same
// item. style is always written, as regular when no flag is set.
QString FormatItemLine(const LayoutItem& item)
{
    QString line = QStringLiteral("item %1 x=%2 y=%3 width=%4 height=%5")
                       .arg(ItemKindName(item.kind), mm(item.rect.x()), mm(item.rect.y()),
                           mm(item.rect.width()), mm(item.rect.height()));
    if (isField(item.kind))
        line += QStringLiteral(" field=") + quoted(item.field);
    else if (item.kind == ItemKind::Image)
        line += QStringLiteral(" image=") + quoted(item.image);
    else if (showsText(item.kind))
        line += QStringLiteral(" text=") + quoted(item.text);
    if (showsText(item.kind)) {
        QStringList style;
        if (item.font.bold)
            style << QStringLiteral("bold");
        if (item.font.italic)
            style << QStringLiteral("italic");
        if (item.font.underline)
            style << QStringLiteral("underline");
        if (style.isEmpty())
            style << QStringLiteral("regular");
        line += QStringLiteral(" font=%1 size=%2 style=%3 align=%4 valign=%5 wrap=%6")
                    .arg(quoted(item.font.family), mm(item.font.size), style.join(u','),
                        nameOf(item.align, HorizontalNames), nameOf(item.valign, VerticalNames),
                        nameOf(item.wordWrap, YesNo));
    } else if (item.kind != ItemKind::Image) {
        line += QStringLiteral(" pen=") + mm(item.penWidth);
    }
    return line;
}

// Writes every page key readPage accepts, with margins as left,top,right,bottom.
QString FormatPageLine(const LayoutPageSetup& page)
{
    return QStringLiteral("page paper=%1 width=%2 height=%3 orientation=%4 margins=%5,%6,%7,%8 printer=%9")
        .arg(quoted(page.paper), mm(page.size.width()), mm(page.size.height()),
            nameOf(page.landscape, Orientations), mm(page.margins.left()), mm(page.margins.top()),
            mm(page.margins.right()), mm(page.margins.bottom()), quoted(page.printer));
}

QString FormatBandLine(BandKind kind, const LayoutBand& band)
{
    return QStringLiteral("band %1 height=%2").arg(BandKindName(kind), mm(band.height));
}

// Lines are numbered from 1 over all lines, blank and comment lines included, so messages point at
// the real line. trimmed() also drops the carriage return of a CRLF line end. Each kind of line
// needs its exact number of words, or it counts as unknown.
ReportLayout ParseLayout(const QByteArray& text)
{
    ReportLayout layout;
    // Resets every band to a default LayoutBand, so bands missing from the text stay default.
    for (LayoutBand& band : layout.bands)
        band = LayoutBand {};
    const QStringList lines = QString::fromUtf8(text).split(u'\n');
    bool versionRead = false;
    bool pageRead = false;
    std::array<bool, BandKindCount> bandRead {};
    // The band read last. Item lines are added to it, so every item must follow a band line.
    LayoutBand* band = nullptr;
    for (int n = 0; n < lines.size(); ++n) {
        const int lineNo = n + 1;
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        LineTokens tokens = tokenize(line, lineNo);
        if (!versionRead) {
            readVersion(tokens, lineNo);
            versionRead = true;
            continue;
        }
        const QString keyword = tokens.words.value(0);
        Values values(std::move(tokens.values), lineNo);
        if (keyword == u"page" && tokens.words.size() == 1) {
            if (pageRead)
                fail(lineNo, QStringLiteral("tweede page-regel"));
            pageRead = true;
            readPage(layout.page, values, lineNo);
            // source.number keeps the line the page, each band and each item came from.
            layout.page.source.number = lineNo;
        } else if (keyword == u"band" && tokens.words.size() == 2) {
            const BandKind kind = bandKindOf(tokens.words[1], lineNo);
            const auto index = static_cast<std::size_t>(kind);
            // Bands may come in any order, but each kind at most once.
            if (bandRead[index])
                fail(lineNo, QStringLiteral("band %1 komt twee keer voor").arg(tokens.words[1]));
            bandRead[index] = true;
            band = &layout.bands[index];
            band->height = values.number(QStringLiteral("height"), 0, 0, MaxLength);
            band->source.number = lineNo;
        } else if (keyword == u"item" && tokens.words.size() == 2) {
            if (!band)
                fail(lineNo, QStringLiteral("item buiten een band"));
            const ItemKind kind = itemKindOf(tokens.words[1], lineNo);
            band->items.push_back(readItem(kind, values, lineNo));
            band->items.back().source.number = lineNo;
        } else {
            fail(lineNo, QStringLiteral("onbekende regel \"%1\"").arg(tokens.words.join(u' ')));
        }
        // Runs after every accepted line, so any key its branch did not read fails, with the
        // line's words in the message.
        values.finish(tokens.words.join(u' '));
    }
    // Reached when the text holds only blank or comment lines, which never reach readVersion.
    if (!versionRead)
        fail(0, QStringLiteral("dit is geen Quillmar-layout (leeg bestand)"));
    // Keeps the text with the layout, so that FormatLayout can later write over it.
    layout.text = text;
    return layout;
}

// Writes the header, the page line and then each band in AllBandKinds order, with its items
// indented by two blanks. A band with no height and no items is left out.
QByteArray FormatNewLayout(const ReportLayout& layout)
{
    QString text = QStringLiteral("%1 %2\n").arg(Magic).arg(LayoutFormatVersion);
    text += FormatPageLine(layout.page) + u'\n';
    for (BandKind kind : AllBandKinds) {
        const LayoutBand& band = layout.band(kind);
        if (band.height <= 0 && band.items.empty())
            continue;
        text += FormatBandLine(kind, band) + u'\n';
        for (const LayoutItem& item : band.items)
            text += QStringLiteral("  ") + FormatItemLine(item) + u'\n';
    }
    return text.toUtf8();
}

// A layout with no text is written whole, and so is one whose text no longer parses. When the
// layout equals what its text parses to, the text is returned byte for byte. Otherwise
// FormatKeepingText writes the changes over the text.
QByteArray FormatLayout(const ReportLayout& layout)
{
    if (layout.text.isEmpty())
        return FormatNewLayout(layout);
    ReportLayout original;
    try {
        original = ParseLayout(layout.text);
    } catch (const LayoutError&) {
        return FormatNewLayout(layout);
    }
    if (original == layout)
        return layout.text;
    return FormatKeepingText(layout, original);
}

ReportLayout LoadLayoutFile(const QString& path)
{
    // A folder is refused before any reading, with its own message.
    if (QFileInfo(path).isDir())
        throw LayoutError(QStringLiteral("%1: dit is een map").arg(path).toStdString());
    QString error;
    const std::optional<QByteArray> bytes = core::ReadGuarded(path, core::LayoutSizeLimit, &error);
    // An empty result counts as a failure, and error is reported with the path in front.
    if (!bytes)
        throw LayoutError(QStringLiteral("%1: %2").arg(path, error).toStdString());
    try {
        ReportLayout layout = ParseLayout(*bytes);
        // The layout's folder becomes the absolute folder of the file.
        layout.folder = QFileInfo(path).absolutePath();
        return layout;
    } catch (const LayoutError& e) {
        // Parse errors are thrown again with the path in front, so the message names both the file
        // and the line.
        throw LayoutError(QStringLiteral("%1: %2").arg(path, QString::fromStdString(e.what())).toStdString());
    }
}

void SaveLayoutFile(const ReportLayout& layout, const QString& path)
{
    QString error;
    // FormatLayout decides whether the old text is kept; a failed write becomes a LayoutError that
    // names the path.
    if (!core::WholeFileWriter::writeAll(path, FormatLayout(layout), &error))
        throw LayoutError(QStringLiteral("%1: %2").arg(path, error).toStdString());
}

} // namespace quillmar::reportjobs
