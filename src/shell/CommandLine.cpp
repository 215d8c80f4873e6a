#include "shell/CommandLine.h"

namespace {

bool isAutoStart(const QString& argument)
{
    return argument.size() > 1 && (argument[0] == u'-' || argument[0] == u'/')
        && argument.mid(1).compare(QLatin1String("AUTOSTART"), Qt::CaseInsensitive) == 0;
}

} // namespace

CommandLine CommandLine::parse(const QStringList& arguments)
{
    CommandLine line;
    const QString settingsOption = QStringLiteral("--settings");
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--headless")) {
            line.headless = true;
        } else if (argument == settingsOption) {
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
                line.error = QStringLiteral("--settings needs a file name");
                return line;
            }
            line.settingsFile = arguments[++i];
        } else if (argument.startsWith(settingsOption + u'=')) {
            line.settingsFile = argument.mid(settingsOption.size() + 1);
            if (line.settingsFile.isEmpty()) {
                line.error = QStringLiteral("--settings needs a file name");
                return line;
            }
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
