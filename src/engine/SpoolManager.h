#pragma once

#include "core/Services.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QFileSystemWatcher;

// The print manager: start and stop, the folder watches, and the spooler cycle with its
// one timer. Runs on Qt Core alone, so the tray program and the headless mode share it.
class SpoolManager : public QObject
{
    Q_OBJECT
public:
    explicit SpoolManager(Services services, QObject* parent = nullptr);
    ~SpoolManager() override;

    // Start and stop.
    void acStartExecute();
    void acStopExecute();
    void SetRunning(bool running);
    bool IsRunning() const { return m_running; }
    QString tooltip() const { return m_tooltip; }

    // The spooler cycle and its timer.
    void ProcessSpoolers();
    void StartFadeTimer();
    bool PrintSpoolFile(const QString& printer, const QString& path, int slot);

    // Report-definition jobs: tried first for every ready file while "UseReport" is on.
    // Answers true when the file was a report job and was printed as one.
    using ReportJobPrinter = std::function<bool(const QString& printer, const QString& path, int slot)>;
    void setReportJobPrinter(ReportJobPrinter printer);

Q_SIGNALS:
    void runningChanged(bool running);   // acStart / acStop enabled states follow
    void tooltipChanged(const QString& tooltip);
    // The start refused slot n; the window shows itself on that slot's tab (the message
    // itself goes through UserMessages).
    void startRefused(int slot, const QString& message);
    void cycleFinished();

private:
    Services m_services;
    bool m_running = false;
    QString m_tooltip = QStringLiteral("Quillmar Printmanager\r\nInactief");
    ReportJobPrinter m_reportJobPrinter;
};
