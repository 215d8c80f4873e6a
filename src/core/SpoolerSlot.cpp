/*
 * Holds one spooler slot's stored settings and the paper and source choices offered for it. Each
 * setter compares before it stores, so changed() and the finer signals fire only on a real change.
 * setCodePage, setEmulation and setLinesPerPage first bring the value into its allowed set. The
 * output mode is a single value that the three stored flags reach through applyModeFlag.
 */
#include "core/SpoolerSlot.h"

namespace quillmar::core {

// Fields with a fixed default take their in-class initialisers; of all slots, only number 1 starts
// active.
SpoolerSlot::SpoolerSlot(int number, QObject* parent)
    : QObject(parent)
    , m_number(number)
    , m_folder(defaultFolder())
    , m_pdfFolder(defaultPdfFolder())
    , m_active(defaultActive(number))
    , m_orientation(defaultOrientation())
    , m_fontName(defaultFontName())
    , m_emulation(defaultEmulation())
{ }

QStringList SpoolerSlot::codePageChoices()
{
    // Code pages are compared as text: setCodePage formats its number and looks it up here, so 850
    // matches "850", while an unlisted page such as 1253 becomes 1252.
    return { QStringLiteral("1252"), QStringLiteral("437"), QStringLiteral("850"), QStringLiteral("852"),
        QStringLiteral("858"), QStringLiteral("866"), QStringLiteral("865"), QStringLiteral("737"),
        QStringLiteral("857"), QStringLiteral("862"), QStringLiteral("1250"), QStringLiteral("1251"),
        QStringLiteral("895"), QStringLiteral("667") };
}

QStringList SpoolerSlot::emulationChoices()
{
    return { QStringLiteral("PCL"), QStringLiteral("ESCP"), QStringLiteral("Tekst") };
}

void SpoolerSlot::setCodePage(int codePage)
{
    assign(m_codePage, codePageChoices().contains(QString::number(codePage)) ? codePage : DefaultCodePage);
}

void SpoolerSlot::setEmulation(const QString& emulation)
{
    QString value = defaultEmulation();
    // Matching ignores case and surrounding blanks and keeps the choice's own spelling: " escp "
    // becomes "ESCP"; no match leaves PCL.
    for (const QString& choice : emulationChoices()) {
        if (choice.compare(emulation.trimmed(), Qt::CaseInsensitive) == 0)
            value = choice;
    }
    assign(m_emulation, value);
}

void SpoolerSlot::setLinesPerPage(int lines)
{
    // Example: 60 stays 60, while -1 or 501 become 0, the font's own line height.
    assign(m_linesPerPage, lines >= 0 && lines <= MaxLinesPerPage ? lines : 0);
}

namespace {
QString byPlatform([[maybe_unused]] const char* windows, [[maybe_unused]] const char* others)
{
#ifdef Q_OS_WIN
    return QString::fromLatin1(windows);
#else
    return QString::fromLatin1(others);
#endif
}
} // namespace

QString SpoolerSlot::defaultFolder()
{
    return byPlatform("C:\\", "/");
}

QString SpoolerSlot::defaultPdfFolder()
{
    return byPlatform("C:\\Temp", "/tmp");
}

// Returns whether the field changed; changed() is emitted only then, so setting a value the field
// already holds emits nothing.
template <typename T> bool SpoolerSlot::assign(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    Q_EMIT changed();
    return true;
}

void SpoolerSlot::setFolder(const QString& folder)
{
    assign(m_folder, folder);
}
void SpoolerSlot::setPdfFolder(const QString& folder)
{
    assign(m_pdfFolder, folder);
}

void SpoolerSlot::setPrinter(const QString& printer)
{
    if (m_printer == printer)
        return;
    m_printer = printer;
    // The paper and paper-source choices follow the printer before anyone saves.
    Q_EMIT printerChanged(printer);
    Q_EMIT changed();
}

void SpoolerSlot::setActive(bool active)
{
    assign(m_active, active);
}

void SpoolerSlot::setOutputMode(OutputMode mode)
{
    if (m_outputMode == mode)
        return;
    m_outputMode = mode;
    Q_EMIT outputModeChanged(mode);
    Q_EMIT changed();
}

void SpoolerSlot::applyModeFlag(OutputMode mode, bool on)
{
    // Example: with mode Rtf, applyModeFlag(Raw, false) leaves Rtf, and applyModeFlag(Rtf, false)
    // gives None. Loading applies RAW, RTF and PDF in that order, so when several flags are on the
    // last one wins.
    if (on)
        setOutputMode(mode);
    else if (m_outputMode == mode)
        setOutputMode(OutputMode::None);
}

void SpoolerSlot::setPreview(bool on)
{
    assign(m_preview, on);
}
void SpoolerSlot::setChoosePrinter(bool on)
{
    assign(m_choosePrinter, on);
}

void SpoolerSlot::setPaper(const QString& paper)
{
    assign(m_paper, paper);
}
void SpoolerSlot::setBin(const QString& bin)
{
    assign(m_bin, bin);
}
void SpoolerSlot::setOrientation(const QString& orientation)
{
    assign(m_orientation, orientation);
}
void SpoolerSlot::setFontSize(double size)
{
    assign(m_fontSize, size);
}
void SpoolerSlot::setFontName(const QString& name)
{
    assign(m_fontName, name);
}

void SpoolerSlot::setPaperChoices(const QStringList& names)
{
    // The choice lists are not stored settings, so they emit choicesChanged() but not changed().
    if (m_paperChoices == names)
        return;
    m_paperChoices = names;
    Q_EMIT choicesChanged();
}

void SpoolerSlot::setBinChoices(const QStringList& names)
{
    if (m_binChoices == names)
        return;
    m_binChoices = names;
    Q_EMIT choicesChanged();
}

} // namespace quillmar::core
