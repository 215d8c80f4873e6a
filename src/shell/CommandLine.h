#pragma once

#include <QString>
#include <QStringList>

// What the program was asked to do on its command line:
//   --headless         run the manager without window and tray, logging to standard error
//   --settings FILE    (or --settings=FILE) use FILE instead of Quillmar.ini beside the program
//   -AUTOSTART         (or /AUTOSTART, any case) start hidden with the manager running
// Other arguments are left alone (the toolkit takes its own).
struct CommandLine
{
    bool headless = false;
    bool autoStart = false;
    QString settingsFile; // empty: the default beside the executable
    QString error; // not empty when the arguments could not be understood

    // arguments without the program name.
    static CommandLine parse(const QStringList& arguments);
    static CommandLine parse(int argc, char** argv);
};
