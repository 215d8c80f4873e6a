#pragma once

#include <QString>
#include <QStringList>

// What the program was asked to do on its command line:
//   --headless         run the manager without window and tray, logging to standard error
//   --settings FILE    (or --settings=FILE) use FILE instead of Quillmar.ini beside the program
//   --print-server HOST[:PORT]  (or --print-server=...) print through that CUPS server
//   -AUTOSTART         (or /AUTOSTART, any case) start hidden with the manager running
//   --help, -h         print the options and stop
//   --version          print the version and stop
// Other arguments are left alone (the toolkit takes its own).
struct CommandLine
{
    bool headless = false;
    bool autoStart = false;
    bool help = false;
    bool version = false;
    QString settingsFile; // empty: the default beside the executable
    QString printServer; // empty: the settings file's, else the system's
    QString error; // not empty when the arguments could not be understood

    // arguments without the program name.
    static CommandLine parse(const QStringList& arguments);
    static CommandLine parse(int argc, char** argv);

    // What --help prints.
    static QString usage();
};
