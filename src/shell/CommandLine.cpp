/*
 * Parses the program's arguments into a CommandLine in one pass, which stops at the first error
 * and leaves its message in error. Each argument is tried in turn as a value option, a flag, the
 * layout file to design, and lastly as one of Qt's own options, which may take the next argument
 * with it. Anything else is an error. A headless run that names a layout file is rejected after
 * the loop.
 */
#include "shell/CommandLine.h"

#include "platform/SystemPrintSpooler.h"

#include <optional>

namespace quillmar::shell {

namespace {

// The value of an option given as "--name VALUE" or "--name=VALUE" at arguments[i], which
// moves past the value; nothing when the argument is another option.
std::optional<QString> optionValue(const QStringList& arguments, qsizetype& i, const QString& name)
{
    // Examples: "--settings" then "a.ini" gives "a.ini" and moves i onto it; "--settings=a.ini"
    // gives "a.ini". "--settings" as the last argument, or "--settings=", gives an empty string,
    // not nullopt, so the caller can report the missing value.
    const QString& argument = arguments[i];
    if (argument == name)
        return i + 1 < arguments.size() ? arguments[++i] : QString();
    if (argument.startsWith(name + u'='))
        return argument.mid(name.size() + 1);
    return std::nullopt;
}

bool isAutoStart(const QString& argument)
{
    // Accepts "-AUTOSTART" or "/autostart" in any case; a lone "-" or "/" is too short to count.
    return argument.size() > 1 && (argument[0] == u'-' || argument[0] == u'/')
        && argument.mid(1).compare(QLatin1String("AUTOSTART"), Qt::CaseInsensitive) == 0;
}

// A layout file to open in the designer: a name ending in ".qrl" that is no option.
bool isLayoutFile(const QString& argument)
{
    // The name must be longer than 4 characters, so a bare ".qrl" is not taken as a file name.
    return !argument.startsWith(u'-') && argument.size() > 4
        && argument.endsWith(QLatin1String(".qrl"), Qt::CaseInsensitive);
}

// The options that Qt's application object takes itself (with one dash or two), those
// with a value first. At arguments[i], moves past the value; false for any other argument.
bool skipToolkitOption(const QStringList& arguments, qsizetype& i)
{
    static const QStringList withValue { QStringLiteral("platform"), QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"), QStringLiteral("plugin"), QStringLiteral("qwindowgeometry"),
        QStringLiteral("qwindowicon"), QStringLiteral("qwindowtitle"), QStringLiteral("session"),
        QStringLiteral("style"), QStringLiteral("stylesheet"), QStringLiteral("display"),
        QStringLiteral("geometry"), QStringLiteral("name"), QStringLiteral("title"),
        QStringLiteral("visual") };
    static const QStringList withoutValue { QStringLiteral("reverse"), QStringLiteral("widgetcount"),
        QStringLiteral("nograb"), QStringLiteral("dograb"), QStringLiteral("sync") };
    QString argument = arguments[i];
    if (!argument.startsWith(u'-'))
        return false;
    // One leading dash or two are dropped, so "--style" and "-style" both become "style".
    argument.remove(0, argument.startsWith(QLatin1String("--")) ? 2 : 1);
    const qsizetype equals = argument.indexOf(u'=');
    // "-style=fusion" is taken as one argument. An equals sign at position 0, as in "-=x", falls
    // through to the list lookups and is rejected there.
    if (equals > 0)
        return withValue.contains(argument.left(equals));
    if (withoutValue.contains(argument))
        return true;
    // "-style fusion" takes "fusion" along with it. "-style" as the last argument is not skipped,
    // so it ends as an error.
    if (!withValue.contains(argument) || i + 1 >= arguments.size())
        return false;
    ++i;
    return true;
}

} // namespace

CommandLine CommandLine::parse(const QStringList& arguments)
{
    CommandLine line;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Value options are tried first, so "--settings" is never mistaken for a layout file or a
        // toolkit option.
        if (const auto file = optionValue(arguments, i, QStringLiteral("--settings"))) {
            line.settingsFile = *file;
            // The value is stored before the check, so a line returned with an error still shows
            // what was given.
            if (file->isEmpty()) {
                line.error = QStringLiteral("--settings heeft een bestandsnaam nodig");
                return line;
            }
        } else if (const auto folder = optionValue(arguments, i, QStringLiteral("--state-dir"))) {
            line.stateFolder = *folder;
            if (folder->isEmpty()) {
                line.error = QStringLiteral("--state-dir heeft een map nodig");
                return line;
            }
        } else if (const auto server = optionValue(arguments, i, QStringLiteral("--print-server"))) {
            line.printServer = *server;
            // Unlike the two options above, this value is judged by isPrintServerAddress instead
            // of only being checked for emptiness.
            if (!platform::isPrintServerAddress(server->toStdString())) {
                line.error
                    = QStringLiteral("--print-server heeft HOST[:POORT] nodig, niet \"%1\"").arg(*server);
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
        } else if (isLayoutFile(argument) && line.designFile.isEmpty()) {
            line.designFile = argument;
        } else if (!skipToolkitOption(arguments, i)) {
            // A mistyped option must not run the manager on other settings than meant.
            line.error = argument.startsWith(u'-') || argument.startsWith(u'/')
                ? QStringLiteral("onbekende optie \"%1\" (quillmar --help noemt de opties)").arg(argument)
                : QStringLiteral("onverwacht argument \"%1\" (quillmar --help noemt de opties)")
                      .arg(argument);
            // The first unknown argument ends parsing; the arguments after it are not looked at.
            return line;
        }
    }
    // This is checked after the loop, so it does not matter whether --headless or the file comes
    // first.
    if (line.headless && !line.designFile.isEmpty())
        line.error = QStringLiteral("--headless opent geen bestand in de rapportontwerper (\"%1\")")
                         .arg(line.designFile);
    return line;
}

CommandLine CommandLine::parse(int argc, char** argv)
{
    QStringList arguments;
    // argv[0], the program itself, is skipped; the other arguments are decoded with the local
    // 8-bit encoding.
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return parse(arguments);
}

QString CommandLine::usage()
{
    // Lists the options parse handles above, plus Qt's own options, which skipToolkitOption lets
    // through.
    return QStringLiteral(
        "Usage: quillmar [options] [FILE.qrl]\n"
        "Prints the files that DOS programs write into spool folders, as the settings file\n"
        "describes, from the tray or as a background service.\n"
        "\n"
        "Options:\n"
        "  --headless          run the manager without window or tray; messages go to\n"
        "                      standard error; stop it with SIGTERM or SIGINT\n"
        "  --settings FILE     use FILE as the settings file instead of the default\n"
        "                      (see Settings below)\n"
        "  --state-dir DIR     keep the job history and the print journal in DIR\n"
        "                      instead of beside the settings file\n"
        "  --print-server HOST[:PORT]\n"
        "                      print through the CUPS server at HOST (an IPv6 address\n"
        "                      in brackets) instead of the one named by the key\n"
        "                      Printserver in [Algemeen] or, without it, the system's\n"
        "  -AUTOSTART          start hidden in the tray with the manager running\n"
        "  --help, -h          show this text\n"
        "  --version           show the version\n"
        "  FILE.qrl            open the layout file in the layout designer of the tray\n"
        "                      program (of the copy that runs already, if one does)\n"
        "Qt's own options (-platform, -style, -session ...) are accepted too.\n"
        "\n"
        "Settings:\n"
        "  An installed program (under /usr, /opt ...) keeps its settings in\n"
        "  ~/.config/quillmar/Quillmar.ini ($XDG_CONFIG_HOME/quillmar/Quillmar.ini) and\n"
        "  never writes beside itself. A program run from a folder of its own (a build,\n"
        "  an unpacked copy) uses Quillmar.ini beside itself where it may write there.\n"
        "  The system service (quillmar.service) runs as the user quillmar on\n"
        "  /etc/quillmar/Quillmar.ini with its history and journal in /var/lib/quillmar.\n"
        "\n"
        "Exit status: 0 after a clean end, 1 when the manager could not start (settings\n"
        "missing or invalid), 2 for a wrong command line, a tray program without a\n"
        "display, or when another manager already runs on the same settings file.\n");
}

} // namespace quillmar::shell
