/*
 * Renders the program's window picture offscreen as quillmar.png in an icon theme's SIZExSIZE/apps
 * folder for each size argument, stopping at the first size it cannot parse or write.
 */
#include "ui/Pictures.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

using namespace quillmar::ui;

// Writes the program's icon for the desktop's icon theme:
//   render-icon FOLDER SIZE...   makes FOLDER/SIZExSIZE/apps/quillmar.png for each size
int main(int argc, char** argv)
{
    // Set before QGuiApplication is built, so the tool runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: render-icon FOLDER SIZE...\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (int i = 2; i < argc; ++i) {
        // atoi gives 0 for a non-number such as "abc", which the size check refuses; 48 gives the
        // folder "48x48/apps".
        const int size = std::atoi(argv[i]);
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        if (size <= 0 || !root.mkpath(folder)
            || !Pictures::windowPicture(size).save(root.filePath(folder + QStringLiteral("/quillmar.png")))) {
            std::fprintf(stderr, "render-icon: cannot write the %s icon\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
