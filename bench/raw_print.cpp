// raw_print: the Quillmar side of bench/run-raw.sh, which times PrintRaw and the system's
// `lp -o raw` as whole processes handing the same spool file to the same printer.
//
//   raw_print make FILE MEGABYTES   writes a spool file, and FILE.expected with the bytes a
//                                   raw job of it carries (line ends repaired block by block)
//   raw_print print PRINTER FILE    one PrintRaw call; exits 0 when the server has the job
//
// Printing needs CUPS_SERVER pointing at a private print server.

#include "core/Indicators.h"
#include "core/Settings.h"
#include "core/UserMessages.h"
#include "output/LineEndRepair.h"
#include "output/RawPrinter.h"
#include "platform/SystemPrintSpooler.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

class SilentMessages : public UserMessages
{
public:
    void showMessage(const QString&) override { }
};

// DOS print text: numbered lines, CR LF line ends, a form feed every 60 lines, and now and
// then the CR LF CR that the repair removes.
void writeSpoolFile(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray chunk;
    for (int line = 0; chunk.size() < (1 << 20); ++line) {
        chunk += QByteArray::number(line).rightJustified(6, '0') + "  Artikel  " + QByteArray(50, 'x')
            + " 12,50";
        chunk += line % 60 == 59 ? "\r\n\x0c" : line % 97 == 0 ? "\r\n\r" : "\r\n";
    }
    for (qint64 written = 0; written < bytes; written += chunk.size())
        file.write(chunk.constData(), std::min<qint64>(chunk.size(), bytes - written));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("make")) {
        const QString path = args[2];
        writeSpoolFile(path, args[3].toLongLong() << 20);
        QFile spool(path);
        QFile expected(path + QStringLiteral(".expected"));
        if (!spool.open(QIODevice::ReadOnly) || !expected.open(QIODevice::WriteOnly))
            return 1;
        // Each block is repaired by itself: a CR LF CR across two blocks stays.
        for (QByteArray block = spool.read(RawPrinter::BlockSize); !block.isEmpty();
             block = spool.read(RawPrinter::BlockSize)) {
            if (expected.write(repairLineEnds(block)) < 0)
                return 1;
        }
        return 0;
    }
    if (args.size() == 4 && args[1] == QLatin1String("print")) {
        if (qEnvironmentVariableIsEmpty("CUPS_SERVER")) {
            std::fprintf(
                stderr, "raw_print: set CUPS_SERVER to a private print server (see bench/run-raw.sh)\n");
            return 2;
        }
        QTemporaryDir dir;
        Settings settings(dir.filePath(QStringLiteral("Quillmar.ini")));
        Indicators indicators;
        SilentMessages messages;
        const auto spooler = makeSystemPrintSpooler();
        Services services { settings, indicators, messages, *spooler };
        return PrintRaw(services, args[2], args[3], 1) ? 0 : 1;
    }
    std::fprintf(stderr, "usage: raw_print make FILE MEGABYTES | raw_print print PRINTER FILE\n");
    return 2;
}
