/*
 * Turns one spooler slot's stored settings into an output job request, and bundles the live ports
 * a job reports through. The four-argument SlotJobRequest sets slot, printer, escape table and
 * report flag first, so a slot that settings.slot does not find still yields a request with those
 * set and output mode None. The three-argument form asks EnsureEscapeTable for the table first,
 * telling it whether the slot's mode is RTF or PDF.
 */
#include "engine/SlotJobRequest.h"

#include "core/Settings.h"
#include "engine/SettingsEscapeTable.h"

namespace quillmar::engine {

namespace {

output::Emulation EmulationOf(const QString& word)
{
    if (word == QLatin1String("ESCP"))
        return output::Emulation::EscP;
    if (word == QLatin1String("Tekst"))
        return output::Emulation::Text;
    // Any other word, an empty one included, gives PCL.
    return output::Emulation::Pcl;
}

} // namespace

output::JobRequest SlotJobRequest(
    const core::Settings& settings, int slot, const QString& printer, std::string escapeTable)
{
    output::JobRequest job;
    job.slot = slot;
    job.printer = printer;
    job.escapeTable = std::move(escapeTable);
    job.reportJobs = settings.GetUseReport();
    const core::SpoolerSlot* s = settings.slot(slot);
    if (!s) {
        job.mode = core::OutputMode::None;
        return job;
    }
    job.mode = s->outputMode();
    job.paper = s->paper();
    job.bin = s->bin();
    // Only the exact word "Staand" gives portrait; any other stored word gives landscape.
    job.orientation = s->orientation() == QLatin1String("Staand") ? output::Orientation::Portrait
                                                                  : output::Orientation::Landscape;
    job.fontName = s->fontName();
    job.fontSize = s->fontSize();
    job.text.codePage = s->codePage();
    job.text.emulation = EmulationOf(s->emulation());
    job.text.linesPerPage = s->linesPerPage();
    job.pdfFolder = s->pdfFolder();
    return job;
}

output::JobRequest SlotJobRequest(core::Settings& settings, int slot, const QString& printer)
{
    const core::SpoolerSlot* s = settings.slot(slot);
    // A slot that is not found counts as not formatted.
    const bool formatted
        = s && (s->outputMode() == core::OutputMode::Rtf || s->outputMode() == core::OutputMode::Pdf);
    return SlotJobRequest(settings, slot, printer, EnsureEscapeTable(settings, formatted));
}

QString SlotPdfFolder(const core::Settings& settings, int slot)
{
    const core::SpoolerSlot* s = settings.slot(slot);
    return s ? s->pdfFolder() : output::JobRequest::DefaultPdfFolder();
}

output::OutputPorts LiveOutputPorts(const core::Services& services)
{
    // The lambda reads the debug flag each time it is called, so a change to the settings after
    // this call still takes effect.
    return { services.spooler, services.messages,
        [&settings = services.settings] { return settings.IsDebug(); } };
}

} // namespace quillmar::engine
