/*
 * Opens a PDF with the desktop's default program. On Unix desktops other than macOS, xdg-mime is
 * asked first whether any program is set for PDF. A missing viewer is then reported in error as a
 * Dutch message naming the file, rather than openUrl's silent failure.
 */
#include "ui/PdfViewer.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace quillmar::ui {

namespace {

// Whether the desktop names a program for PDF files; true where it cannot be asked.
bool ViewerKnown()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    // Without xdg-mime the question cannot be asked, so openUrl alone decides.
    if (query.isEmpty())
        return true;
    QProcess process;
    process.start(
        query, { QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/pdf") });
    // A query still running after 3 seconds is killed and counted as unknown, so the open is still
    // tried.
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(1000);
        return true;
    }
    // xdg-mime prints the default application's desktop file; empty output means none is set.
    return !process.readAllStandardOutput().trimmed().isEmpty();
#else
    return true;
#endif
}

} // namespace

bool OpenPdfFile(const QString& path, QString* error)
{
    if (ViewerKnown() && QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return true;
    *error = QStringLiteral("Er is geen programma gevonden dat PDF-bestanden opent. Installeer een PDF-lezer "
                            "(bijvoorbeeld Evince of Okular) of open het bestand zelf: %1")
                 .arg(QDir::toNativeSeparators(path));
    return false;
}

} // namespace quillmar::ui
