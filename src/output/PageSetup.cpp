#include "output/PageSetup.h"

#include "output/PageRtf.h"
#include "platform/PrintSpooler.h"

#include <QHash>
#include <QPageSize>

#include <algorithm>
#include <map>
#include <optional>

namespace quillmar::output {

namespace {

// Whether a standard size answers to the name: its key ("Letter"), its full name
// ("Letter / ANSI A") or the full name's first part, with or without "US " in front.
bool NamesStandardSize(QPageSize::PageSizeId id, QString name)
{
    name = name.trimmed();
    if (name.startsWith(QLatin1String("US "), Qt::CaseInsensitive))
        name = name.mid(3);
    const QString full = QPageSize::name(id);
    const QString shortName = full.section(QLatin1String(" / "), 0, 0).section(QLatin1String(" ("), 0, 0);
    for (const QString& candidate : { QPageSize::key(id), full, shortName }) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A paper the printer does not offer, found among the standard sizes by its name.
std::optional<platform::Paper> StandardPaper(const QString& name)
{
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        const auto sizeId = static_cast<QPageSize::PageSizeId>(id);
        if (sizeId == QPageSize::Custom || !NamesStandardSize(sizeId, name))
            continue;
        // Exact sizes, not the whole points QPageSize rounds to.
        const QSizeF size = QPageSize(sizeId).rect(QPageSize::Millimeter).size() * (72 / 25.4);
        platform::Paper paper;
        paper.name = name.toStdString();
        paper.widthPt = size.width();
        paper.heightPt = size.height();
        paper.margins = { AssumedBorder, AssumedBorder, AssumedBorder, AssumedBorder };
        return paper;
    }
    return std::nullopt;
}

// What a paper or tray name means, without regard to case, blanks, punctuation and the
// words that servers and drivers add or translate: "Manual Feed", "manual" and "Handinvoer"
// all give "manual"; "Tray 2", "tray-2" and "Lade 2" give "tray2".
QString NameKey(const QString& name)
{
    static const QHash<QString, QString> words {
        { QStringLiteral("lade"), QStringLiteral("tray") },
        { QStringLiteral("bak"), QStringLiteral("tray") },
        { QStringLiteral("cassette"), QStringLiteral("tray") },
        { QStringLiteral("handinvoer"), QStringLiteral("manual") },
        { QStringLiteral("handmatig"), QStringLiteral("manual") },
        { QStringLiteral("handmatige"), QStringLiteral("manual") },
        { QStringLiteral("automatic"), QStringLiteral("auto") },
        { QStringLiteral("automatically"), QStringLiteral("auto") },
        { QStringLiteral("automatisch"), QStringLiteral("auto") },
        { QStringLiteral("feed"), QString() },
        { QStringLiteral("invoer"), QString() },
        { QStringLiteral("select"), QString() },
        { QStringLiteral("selecteren"), QString() },
        { QStringLiteral("selection"), QString() },
    };
    // Words: runs of letters or of digits ("Tray2" is "tray" and "2").
    QString key;
    QString word;
    const auto endWord = [&] {
        key += words.value(word, word);
        word.clear();
    };
    for (const QChar c : name.toLower()) {
        const bool sameKind = !word.isEmpty() && word.back().isDigit() == c.isDigit();
        if (!c.isLetterOrNumber() || !sameKind)
            endWord();
        if (c.isLetterOrNumber())
            word += c;
    }
    endWord();
    return key;
}

template <typename T> const T* FindByName(const std::vector<T>& choices, const QString& name)
{
    const std::string wanted = name.toStdString();
    for (const T& choice : choices) {
        if (choice.name == wanted)
            return &choice;
    }
    for (const T& choice : choices) {
        if (QString::fromStdString(choice.name).compare(name, Qt::CaseInsensitive) == 0
            || choice.id == wanted)
            return &choice;
    }
    const QString key = NameKey(name);
    for (const T& choice : choices) {
        if (!key.isEmpty()
            && (NameKey(QString::fromStdString(choice.name)) == key
                || NameKey(QString::fromStdString(choice.id)) == key))
            return &choice;
    }
    return nullptr;
}

// Bin names that ask for the printer's own choice.
bool NamesDefaultBin(const QString& name)
{
    const QString key = NameKey(name);
    return key.isEmpty() || key == QLatin1String("default") || key == QLatin1String("standaard")
        || key == QLatin1String("auto");
}

// Margins of a landscape page: the portrait page turned a quarter anticlockwise, so that
// the left edge of the paper becomes the top of the page.
platform::PageMargins Turned(const platform::PageMargins& portrait)
{
    return { portrait.bottom, portrait.left, portrait.top, portrait.right };
}

// The slot's paper as the printer offers it, else as a standard size; a paper nobody
// knows (or none) gives A4, the printer's own when it offers one. A paper the printer does
// not offer is noted, so that the user learns why the page came out on another.
void ResolvePaper(platform::PrintSpooler& spooler, PageSetup& setup)
{
    const std::string printerName = setup.printer.toStdString();
    const std::vector<platform::Paper> papers
        = setup.printer.isEmpty() ? std::vector<platform::Paper>() : spooler.papers(printerName);
    std::optional<platform::Paper> paper = StandardPaper(setup.paperName);
    const platform::Paper* offered = FindByName(papers, setup.paperName);
    const bool notOffered = !offered && !papers.empty() && !setup.paperName.isEmpty();
    if (!offered && !paper)
        offered = FindByName(papers, QStringLiteral("A4"));
    if (notOffered) {
        const QString instead = offered ? QString::fromStdString(offered->name)
                                        : QStringLiteral("het standaardpapier van de printer");
        setup.notes.append(QStringLiteral("printer %1 biedt geen papier \"%2\"; afgedrukt op %3")
                               .arg(setup.printer, setup.paperName, instead));
    }
    setup.paperId.clear();
    if (offered) {
        paper = *offered;
        setup.paperId = offered->id;
    } else if (!paper) {
        paper = StandardPaper(QStringLiteral("A4"));
    }
    PageGeometry& geometry = setup.geometry;
    geometry.width = setup.landscape ? paper->heightPt : paper->widthPt;
    geometry.height = setup.landscape ? paper->widthPt : paper->heightPt;
    geometry.margins = setup.landscape ? Turned(paper->margins) : paper->margins;
}

} // namespace

PageSetup SetupPage(const JobRequest& job, platform::PrintSpooler& spooler)
{
    const QString& printer = job.printer;
    PageSetup setup;
    setup.printer = printer;
    setup.documentName = job.documentName();
    setup.binName = job.bin;
    setup.paperName = job.paper;
    setup.landscape = job.orientation == Orientation::Landscape;
    setup.fontName = job.fontName;
    setup.fontSize = RoundHalfToEven(job.fontSize);

    ResolvePaper(spooler, setup);
    if (!NamesDefaultBin(setup.binName) && !printer.isEmpty()) {
        // The list must outlive the pointer into it.
        const std::vector<platform::PaperSource> sources = spooler.paperSources(printer.toStdString());
        if (const platform::PaperSource* source = FindByName(sources, setup.binName))
            setup.binId = source->id;
        else if (!sources.empty())
            setup.notes.append(QStringLiteral("printer %1 heeft geen papierlade \"%2\"; afgedrukt uit de "
                                              "standaardlade van de printer")
                                   .arg(printer, setup.binName));
    }
    setup.text.codePage = job.text.codePage;
    setup.text.emulation = job.text.emulation;
    setup.text.linesPerPage = job.text.linesPerPage;
    setup.text.fontHalfPoints = 2 * setup.fontSize;
    setup.geometry.formLines = setup.text.linesPerPage;
    return setup;
}

void ApplyJobSettings(platform::PrintSpooler& spooler, PageSetup& setup, const JobSettings& job)
{
    if (job.landscape || job.paper) {
        setup.landscape = job.landscape.value_or(setup.landscape);
        if (job.paper)
            setup.paperName = QString::fromStdString(*job.paper);
        ResolvePaper(spooler, setup);
    }
    if (job.paperSource && !setup.printer.isEmpty()) {
        // PCL's paper sources by number, as the print server names them.
        static const std::map<int, std::string> sources = { { 1, "main" }, { 2, "manual" }, { 3, "envelope" },
            { 4, "top" }, { 5, "bottom" }, { 6, "envelope" } };
        const auto known = sources.find(*job.paperSource);
        const std::vector<platform::PaperSource> offered = spooler.paperSources(setup.printer.toStdString());
        for (const platform::PaperSource& source : offered) {
            if (known != sources.end() && source.id == known->second)
                setup.binId = source.id;
        }
    }
    if (job.copies)
        setup.copies = *job.copies;
    if (job.duplex)
        setup.sides = *job.duplex == 1 ? "two-sided-long-edge"
            : *job.duplex == 2         ? "two-sided-short-edge"
                                       : "one-sided";
    PageGeometry& geometry = setup.geometry;
    const double printableLeft = geometry.margins.left;
    if (job.leftMargin)
        geometry.margins.left = std::max(printableLeft, printableLeft + *job.leftMargin);
    if (job.lineEnd)
        geometry.margins.right
            = std::max(geometry.margins.right, geometry.width - printableLeft - *job.lineEnd);
    if (job.topMargin)
        geometry.margins.top = std::max(geometry.margins.top, *job.topMargin);
    if (job.formLines) {
        // The job's page is as long as it says, in lines of a sixth of an inch.
        geometry.formLines = 0;
        geometry.pageLength = *job.formLines * 12;
    }
}

} // namespace quillmar::output
