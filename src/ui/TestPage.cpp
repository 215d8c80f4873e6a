/*
 * Builds a slot's test page as bytes and prints it through the slot's own output path.
 * TestPageText puts the settings into words and encodes them with Encoded in the slot's code page.
 * It then adds the emulation's bold codes as raw bytes, box drawing, accents and a ruler.
 * PrintTestPage writes that text to a file in a temporary folder, opens it as a spool file and
 * hands it to the manager, then reports the result in words.
 */
#include "ui/TestPage.h"

#include "core/JobProgress.h"
#include "core/SpoolerSlot.h"
#include "engine/SpoolManager.h"
#include "output/CodePages.h"
#include "platform/FailureWords.h"
#include "platform/SpoolDirectory.h"
#include "ui/CodePageNames.h"
#include "ui/FontFallback.h"

#include <QDir>
#include <QHash>
#include <QLocale>
#include <QStringList>
#include <QTemporaryDir>

namespace quillmar::ui {

namespace {

// The ruler's width in columns; each of its two lines has one character per column.
constexpr int RulerColumns = 136;

// The text in the code page's bytes; a character it lacks becomes "?".
QByteArray Encoded(const QString& text, int codePage)
{
    // Reverse table of the code page's upper half, from character to byte. A byte for which
    // CodePageToUnicode gives zero has no character and is left out. Where two bytes give the same
    // character, the higher byte wins, because insert replaces the earlier entry.
    QHash<char32_t, char> bytes;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        if (const char32_t c = output::CodePageToUnicode(codePage, static_cast<unsigned char>(byte)))
            bytes.insert(c, static_cast<char>(byte));
    }
    QByteArray out;
    for (const char32_t c : text.toUcs4()) {
        // Characters below 0x80 are written as their own value without a lookup; any other
        // character not in the table becomes "?".
        if (c < 0x80)
            out += static_cast<char>(c);
        else
            out += bytes.value(c, '?');
    }
    return out;
}

QString ModeText(const core::SpoolerSlot& slot)
{
    switch (slot.outputMode()) {
    case core::OutputMode::Raw:
        return QStringLiteral("Direct afdrukken (de printer leest de codes zelf)");
    case core::OutputMode::Rtf:
        return QStringLiteral("RTF (opgemaakt op papier)");
    case core::OutputMode::Pdf:
        return QStringLiteral("PDF-bestand in %1").arg(QDir::toNativeSeparators(slot.pdfFolder()));
    case core::OutputMode::None:
        break;
    }
    return QStringLiteral("geen");
}

// A word in bold by the emulation's codes: a printer (or a layout) of another emulation
// prints the codes as characters or not at all.
QByteArray BoldWord(const QString& emulation)
{
    // Only these two emulation names get codes; any other name prints the plain explanation
    // instead of a bold word.
    if (emulation == QLatin1String("PCL"))
        return "\x1b(s3Bvet\x1b(s0B";
    if (emulation == QLatin1String("ESCP"))
        return "\x1b"
               "Evet\x1b"
               "F";
    return "vet (geen codes bij Tekst)";
}

// Builds two lines. The lower one holds the last digit of each column number; the upper one holds
// the column number divided by ten, right-aligned on every tenth column. At column 10 the number
// "1" chops nothing and lands on column 10. At column 100 the number "10" has two characters, so
// chop(1) first removes the space written for column 99, and "10" ends on column 100.
QString Ruler()
{
    QString tens;
    QString units;
    for (int column = 1; column <= RulerColumns; ++column) {
        units += QChar(u'0' + column % 10);
        if (column % 10 == 0) {
            const QString number = QString::number(column / 10);
            tens.chop(number.size() - 1);
            tens += number;
        } else {
            tens += QLatin1Char(' ');
        }
    }
    return tens + QStringLiteral("\r\n") + units;
}

} // namespace

QByteArray TestPageText(const core::SpoolerSlot& slot)
{
    const int codePage = slot.codePage();
    QString codePageName = CodePageNames::nameOf(QString::number(codePage));
    QStringList lines {
        QStringLiteral("Quillmar testpagina - spooler %1").arg(slot.number()),
        QString(),
        QStringLiteral("Afdrukwijze:   %1").arg(ModeText(slot)),
        QStringLiteral("Printer:       %1")
            .arg(slot.printer().isEmpty() ? QStringLiteral("(standaardprinter)") : slot.printer()),
    };
    // Paper, font and lines per page are listed only for RTF and PDF; direct printing leaves them
    // out.
    if (slot.outputMode() == core::OutputMode::Rtf || slot.outputMode() == core::OutputMode::Pdf) {
        lines << QStringLiteral("Papier:        %1, %2, invoer %3")
                     .arg(slot.paper().isEmpty() ? QStringLiteral("(standaard)") : slot.paper(),
                         slot.orientation().isEmpty() ? QStringLiteral("Staand") : slot.orientation(),
                         slot.bin().isEmpty() ? QStringLiteral("(standaard)") : slot.bin());
        QString font = QStringLiteral("Lettertype:    %1 %2 pt")
                           .arg(slot.fontName(), QLocale(QLocale::Dutch).toString(slot.fontSize()));
        if (const QString fallback = FontFallbackText(slot.fontName()); !fallback.isEmpty())
            font += QStringLiteral(" (") + fallback + QLatin1Char(')');
        lines << font;
        lines << QStringLiteral("Regels/pagina: %1")
                     .arg(slot.linesPerPage() > 0 ? QString::number(slot.linesPerPage())
                                                  : QStringLiteral("volgens papier en lettertype"));
    }
    // "850 – DOS West-Europees" without the dash, which few DOS code pages have.
    lines << QStringLiteral("Codetabel:     %1")
                 .arg(codePageName.isEmpty()
                         ? QString::number(codePage)
                         : codePageName.replace(QStringLiteral(" \u2013 "), QStringLiteral(", ")));
    // The emulation line is encoded on its own so that BoldWord's bytes can be appended after
    // encoding and reach the output unchanged.
    QByteArray text = Encoded(lines.join(QStringLiteral("\r\n")), codePage) + "\r\n";
    text += Encoded(QStringLiteral("Emulatie:      %1, dit woord is ").arg(slot.emulation()), codePage)
        + BoldWord(slot.emulation()) + "\r\n\r\n";
    const QStringList samples {
        QStringLiteral("Kaderlijnen:   \u250c\u2500\u2500\u252c\u2500\u2500\u2510 "
                       "\u2554\u2550\u2550\u2566\u2550\u2550\u2557 \u2591\u2592\u2593\u2588"),
        QStringLiteral("               \u2502  \u2502  \u2502 \u2551  \u2551  \u2551"),
        QStringLiteral("               \u2514\u2500\u2500\u2534\u2500\u2500\u2518 "
                       "\u255a\u2550\u2550\u2569\u2550\u2550\u255d"),
        QStringLiteral(
            "Accenten:      \u00e0\u00e1\u00e2\u00e4 \u00e8\u00e9\u00ea\u00eb \u00ec\u00ed\u00ee\u00ef "
            "\u00f2\u00f3\u00f4\u00f6 \u00f9\u00fa\u00fb\u00fc \u00e7\u00f1 \u00c9\u00c8\u00d6\u00dc "
            "\u00df \u00a3 \u20ac"),
        QStringLiteral("Een teken dat de codetabel niet kent, staat er als ? op."),
        QString(),
        QStringLiteral("Kolommen:"),
        Ruler(),
    };
    text += Encoded(samples.join(QStringLiteral("\r\n")), codePage) + "\r\n";
    return text;
}

bool PrintTestPage(
    engine::SpoolManager& manager, const core::SpoolerSlot& slot, QString* done, QString* error)
{
    const QString failed
        = QStringLiteral("De testpagina van spooler %1 is niet afgedrukt: ").arg(slot.number());
    // Without an output mode nothing is written and nothing is printed.
    if (slot.outputMode() == core::OutputMode::None) {
        *error = failed + QStringLiteral("kies eerst Direct afdrukken, RTF of PDF-bestand");
        return false;
    }
    // A file of its own, named as the PDF it may become.
    const QTemporaryDir dir;
    // The temporary folder is removed with its contents when dir goes out of scope, so the print
    // must be finished before this function returns.
    const QString path = dir.filePath(QStringLiteral("TESTPAGINA-%1.TXT").arg(slot.number()));
    QFile file(path);
    // An invalid folder or a failed open, write or flush all end here with the file's error text.
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(TestPageText(slot)) < 0
        || !file.flush()) {
        *error = failed + QStringLiteral("geen tijdelijk bestand: ") + file.errorString();
        return false;
    }
    file.close();
    QString openError;
    const platform::SpoolFile spoolFile = platform::SpoolFile::openPath(path, &openError);
    if (!spoolFile.isOpen()) {
        *error = failed + openError;
        return false;
    }
    try {
        // job.written() is read after the print. A non-empty value is named as the saved file; an
        // empty one leads to the message that names the printer.
        const core::JobProgress::Scope job;
        if (!manager.PrintSpoolFile(slot.printer(), spoolFile, slot.number())) {
            *error = failed + QStringLiteral("afdrukken mislukt");
            return false;
        }
        *done = !job.written().isEmpty()
            ? QStringLiteral("De testpagina van spooler %1 is opgeslagen als %2")
                  .arg(slot.number())
                  .arg(QDir::toNativeSeparators(job.written()))
            : QStringLiteral("De testpagina van spooler %1 is naar %2 gestuurd")
                  .arg(slot.number())
                  .arg(slot.printer().isEmpty() ? QStringLiteral("de standaardprinter")
                                                : QStringLiteral("printer ") + slot.printer());
        return true;
    } catch (const platform::ExplainedError& e) {
        *error = failed + QString::fromStdString(e.words().empty() ? std::string(e.what()) : e.words());
    } catch (const std::exception& e) {
        *error = failed + QString::fromUtf8(e.what());
    }
    // Reached only through one of the two catches. An ExplainedError's own words are preferred,
    // with what() as the fallback when they are empty.
    return false;
}

} // namespace quillmar::ui
