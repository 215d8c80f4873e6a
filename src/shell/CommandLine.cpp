#include "shell/CommandLine.h"

#include "platform/SystemPrintSpooler.h"

#include <optional>

namespace {

// The value of an option given as "--name VALUE" or "--name=VALUE" at arguments[i], which
// moves past the value; nothing when the argument is another option.
std::optional<QString> optionValue(const QStringList& arguments, qsizetype& i, const QString& name)
{
    const QString& argument = arguments[i];
    if (argument == name)
        return i + 1 < arguments.size() ? arguments[++i] : QString();
    if (argument.startsWith(name + u'='))
        return argument.mid(name.size() + 1);
    return std::nullopt;
}

bool isAutoStart(const QString& argument)
{
    return argument.size() > 1 && (argument[0] == u'-' || argument[0] == u'/')
        && argument.mid(1).compare(QLatin1String("AUTOSTART"), Qt::CaseInsensitive) == 0;
}

} // namespace

CommandLine CommandLine::parse(const QStringList& arguments)
{
    CommandLine line;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (const auto file = optionValue(arguments, i, QStringLiteral("--settings"))) {
            line.settingsFile = *file;
            if (file->isEmpty()) {
                line.error = QStringLiteral("--settings needs a file name");
                return line;
            }
        } else if (const auto server = optionValue(arguments, i, QStringLiteral("--print-server"))) {
            line.printServer = *server;
            if (!isPrintServerAddress(server->toStdString())) {
                line.error = QStringLiteral("--print-server needs HOST[:PORT], not \"%1\"").arg(*server);
                return line;
            }
        } else if (argument == QLatin1String("--headless")) {
            line.headless = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            line.help = true;
        } else if (argument == QLatin1String("--version")) {
            line.version = true;
        } else if (isAutoStart(argument)) {
            line.autoStart = true;
        }
    }
    return line;
}

CommandLine CommandLine::parse(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return parse(arguments);
}

QString CommandLine::usage()
{
    return QStringLiteral(
        "Usage: quillmar [options]\n"
        "Prints the files that DOS programs write into spool folders, as the settings file\n"
        "describes, from the tray or as a background service.\n"
        "\n"
        "Options:\n"
        "  --headless          run the manager without window or tray; messages go to\n"
        "                      standard error; stop it with SIGTERM or SIGINT\n"
        "  --settings FILE     use FILE as the settings file instead of Quillmar.ini\n"
        "                      beside the program\n"
        "  --print-server HOST[:PORT]\n"
        "                      print through the CUPS server at HOST (an IPv6 address\n"
        "                      in brackets) instead of the one named by the key\n"
        "                      Printserver in [Algemeen] or, without it, the system's\n"
        "  -AUTOSTART          start hidden in the tray with the manager running\n"
        "  --help, -h          show this text\n"
        "  --version           show the version\n");
}
