#pragma once

#include <QString>
#include <QStringList>

namespace quillmar::shell {

// What the program was asked to do on its command line:
//   --headless         run the manager without window and tray, logging to standard error
//   --settings FILE    (or --settings=FILE) use FILE instead of Quillmar.ini beside the program
//   --state-dir DIR    (or --state-dir=DIR) keep history and journal in DIR
//   --print-server HOST[:PORT]  (or --print-server=...) print through that CUPS server
//   -AUTOSTART         (or /AUTOSTART, any case) start hidden with the manager running
//   --help, -h         print the options and stop
//   --version          print the version and stop
//   FILE.qrl           open the layout file in the layout designer
// The toolkit's own options (-platform X, -style X ...) are left to it; any other argument is
// an error.
struct CommandLine
{
    bool headless = false;
    bool autoStart = false;
    bool help = false;
    bool version = false;
    QString settingsFile; // empty: the default beside the executable
    QString stateFolder; // empty: beside the settings file
    QString printServer; // empty: the settings file's, else the system's
    QString designFile; // not empty: a layout file to open in the designer
    QString error; // not empty when the arguments could not be understood

    // arguments without the program name.
    static CommandLine parse(const QStringList& arguments);
    static CommandLine parse(int argc, char** argv);

    // What --help prints.
    static QString usage();
};

} // namespace quillmar::shell
