#pragma once

#include "engine/SpoolManager.h"
#include "platform/PrintSpooler.h"
#include "support/TestServices.h"

#include <QStringList>

// A spool manager on test services (settings file in a temporary folder, recorded messages,
// the system's print spooler unless another is given), with every slot inactive.
class ManagerHarness : public TestServices
{
public:
    explicit ManagerHarness(std::unique_ptr<quillmar::platform::PrintSpooler> printSpooler = {});

    // Makes slot n active on the folder with the printer and output mode.
    quillmar::core::SpoolerSlot& useSlot(int n, const QString& folder,
        const QString& printer = QStringLiteral("Printer"),
        quillmar::core::OutputMode mode = quillmar::core::OutputMode::Raw);
    // The rows of the files in slot n's folder (not those of files printed a moment ago).
    QList<quillmar::core::FileState> statuses(int n) const;
    QStringList files(int n) const;
    int cycles() const { return m_cycles; }

    quillmar::engine::SpoolManager manager;

private:
    int m_cycles = 0;
};
