#include "engine/SlotJobRequest.h"

#include "core/Settings.h"
#include "engine/SettingsEscapeTable.h"

namespace {

Emulation EmulationOf(const QString& word)
{
    if (word == QLatin1String("ESCP"))
        return Emulation::EscP;
    if (word == QLatin1String("Tekst"))
        return Emulation::Text;
    return Emulation::Pcl;
}

} // namespace

JobRequest SlotJobRequest(const Settings& settings, int slot, const QString& printer, std::string escapeTable)
{
    JobRequest job;
    job.slot = slot;
    job.printer = printer;
    job.escapeTable = std::move(escapeTable);
    job.reportJobs = settings.GetUseReport();
    const SpoolerSlot* s = settings.slot(slot);
    if (!s) {
        job.mode = OutputMode::None;
        return job;
    }
    job.mode = s->outputMode();
    job.paper = s->paper();
    job.bin = s->bin();
    job.orientation
        = s->orientation() == QLatin1String("Staand") ? Orientation::Portrait : Orientation::Landscape;
    job.fontName = s->fontName();
    job.fontSize = s->fontSize();
    job.text.codePage = s->codePage();
    job.text.emulation = EmulationOf(s->emulation());
    job.text.linesPerPage = s->linesPerPage();
    job.pdfFolder = s->pdfFolder();
    return job;
}

JobRequest SlotJobRequest(Settings& settings, int slot, const QString& printer)
{
    const SpoolerSlot* s = settings.slot(slot);
    const bool formatted = s && (s->outputMode() == OutputMode::Rtf || s->outputMode() == OutputMode::Pdf);
    return SlotJobRequest(settings, slot, printer, EnsureEscapeTable(settings, formatted));
}

QString SlotPdfFolder(const Settings& settings, int slot)
{
    const SpoolerSlot* s = settings.slot(slot);
    return s ? s->pdfFolder() : JobRequest::DefaultPdfFolder();
}

OutputPorts LiveOutputPorts(const Services& services)
{
    return { services.spooler, services.messages,
        [&settings = services.settings] { return settings.IsDebug(); } };
}
