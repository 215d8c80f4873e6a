/*
 * Checks how JobResult::of sorts a job's ending into an End plus the serverDown and tooLarge
 * flags. A true return is Printed and a false return is Declined. Each ExplainedError cause and
 * each other thrown value maps to one End and flag pair. It also checks that a failure keeps the
 * error's text and words, and that a standard exception's what() becomes the message.
 */
#include "engine/JobResult.h"

#include "platform/FailureWords.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

using namespace quillmar::platform;
using namespace quillmar::engine;

// How a job ends decides what becomes of its file: called off and changed files stay without
// a failure, a missing server and a file too large change when it is tried again.
TEST(JobResult, TellsHowAJobEnded)
{
    using End = JobResult::End;
    using Cause = ExplainedError::Cause;
    // One row per way a job can end; what labels any failing expectation so the row can be found.
    struct Case
    {
        const char* what;
        std::function<bool()> job;
        End end;
        bool serverDown;
        bool tooLarge;
    };
    // Builds a job that throws an ExplainedError with the given cause and always the text "text"
    // and words "words", which the message checks below compare against.
    const auto raising
        = [](Cause cause) { return [cause]() -> bool { throw ExplainedError("text", "words", cause); }; };
    // std::bad_alloc is flagged tooLarge just like Cause::OutOfMemory, while any other exception,
    // even a thrown int, is a plain failure with neither flag set.
    const Case cases[] = {
        { "printed", [] { return true; }, End::Printed, false, false },
        { "declined", [] { return false; }, End::Declined, false, false },
        { "failure", raising(Cause::Other), End::Failed, false, false },
        { "no server", raising(Cause::ServerUnreachable), End::Failed, true, false },
        { "too large", raising(Cause::OutOfMemory), End::Failed, false, true },
        { "called off", raising(Cause::Cancelled), End::CalledOff, false, false },
        { "changed", raising(Cause::Changed), End::FileChanged, false, false },
        { "bad_alloc", []() -> bool { throw std::bad_alloc(); }, End::Failed, false, true },
        { "other exception", []() -> bool { throw std::runtime_error("kapot"); }, End::Failed, false, false },
        { "anything", []() -> bool { throw 3; }, End::Failed, false, false },
    };
    for (const Case& c : cases) {
        const JobResult result = JobResult::of(c.job);
        EXPECT_EQ(result.end, c.end) << c.what;
        EXPECT_EQ(result.serverDown, c.serverDown) << c.what;
        EXPECT_EQ(result.tooLarge, c.tooLarge) << c.what;
    }
    // message takes the ExplainedError's first argument and words its second.
    const JobResult failed = JobResult::of(raising(Cause::Other));
    EXPECT_EQ(failed.message, QStringLiteral("text"));
    EXPECT_EQ(failed.words, QStringLiteral("words"));
    EXPECT_EQ(
        JobResult::of([]() -> bool { throw std::runtime_error("kapot"); }).message, QStringLiteral("kapot"));
}
