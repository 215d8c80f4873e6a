/*
 * Turns one run of an output path into a JobResult. A true return becomes Printed and a false one
 * Declined. Every exception is caught and made a failure that carries its text and, where the
 * platform gave one, the reason in the user's words. Explained errors are then sorted by their
 * cause into called off, file changed, server down or out of memory.
 */
#include "engine/JobResult.h"

#include "platform/FailureWords.h"

#include <new>

namespace quillmar::engine {

namespace {

// Builds a Failed result. Words stays empty unless the caller has them.
JobResult failed(QString message, QString words = {})
{
    JobResult result;
    result.end = JobResult::End::Failed;
    result.message = std::move(message);
    result.words = std::move(words);
    return result;
}

} // namespace

JobResult JobResult::of(const std::function<bool()>& print)
{
    try {
        JobResult result;
        result.end = print() ? End::Printed : End::Declined;
        return result;
    } catch (const platform::ExplainedError& e) {
        JobResult result = failed(QString::fromUtf8(e.what()), QString::fromStdString(e.words()));
        // Cancelled and Changed replace the Failed end. ServerUnreachable and OutOfMemory keep it
        // Failed but set the flag that decides when the file is tried again.
        switch (e.cause()) {
        case platform::ExplainedError::Cause::Cancelled:
            result.end = End::CalledOff;
            break;
        case platform::ExplainedError::Cause::Changed:
            result.end = End::FileChanged;
            break;
        case platform::ExplainedError::Cause::ServerUnreachable:
            result.serverDown = true;
            break;
        case platform::ExplainedError::Cause::OutOfMemory:
            result.tooLarge = true;
            break;
        case platform::ExplainedError::Cause::Other:
            break;
        }
        return result;
    } catch (const std::bad_alloc&) {
        JobResult result = failed(QStringLiteral("Onvoldoende geheugen"),
            QStringLiteral(
                "onvoldoende geheugen om het bestand op te maken; het wordt niet opnieuw geprobeerd"));
        result.tooLarge = true;
        return result;
    } catch (const std::exception& e) {
        return failed(QString::fromUtf8(e.what()));
    } catch (...) {
        // Without any text, settling falls back on its general reason for a failed print.
        return failed({});
    }
}

} // namespace quillmar::engine
