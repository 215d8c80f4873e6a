/*
 * Tests JobReader, which reads a tagged text job into a master and a detail MemTable and calls a
 * report step at each report end, together with the helpers StripControlChars, SplitFieldLine and
 * ParseFieldWidth. Each case of the table runs its job whole, then again fed through JobLineReader
 * in pieces of one, two and five bytes, and expects the same reports, error and completion each
 * time. describeReport turns what a step sees into one line of text, so expected results are plain
 * strings.
 */
#include "reportjobs/JobReader.h"

#include "reportjobs/ControlChars.h"
#include "reportjobs/FieldLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillmar::reportjobs;

namespace {

// "KLANT(30)=Voorbeeld BV" for every field of a record, joined by blanks.
std::string describeRecord(const MemTable& table, const std::function<std::string(std::size_t)>& value)
{
    std::string text;
    for (std::size_t f = 0; f < table.fields().size(); ++f) {
        const auto& field = table.fields()[f];
        // Each field shows its declared width in brackets, so the width parsing can be seen in the
        // expected text.
        text += (text.empty() ? "" : " ") + field.name + "(" + std::to_string(field.size) + ")=" + value(f);
    }
    return text;
}

// What a report step sees: the layout file, the master's current record and every detail
// record, e.g. "f.rtm | KLANT(30)=Jan | BEDRAG(12)=1 ; BEDRAG(12)=2".
std::string describeReport(const std::string& layout, const MemTable& master, const MemTable& detail)
{
    std::string text = layout + " |";
    const auto current = master.currentRecord();
    // A record still being filled is shown from its pending values; that is how
    // ARecordBeingFilledAtTheReportEndIsShown sees Jan without {EINDEHOOFDDATA}.
    if (master.editing())
        text += " " + describeRecord(master, [&](std::size_t f) { return master.pendingValue(f); });
    else if (current)
        text += " " + describeRecord(master, [&](std::size_t f) { return master.value(*current, f); });
    text += " |";
    // Every detail record is listed, not just the current one, joined by " ; ".
    for (std::size_t r = 0; r < detail.recordCount(); ++r)
        text += (r ? " ; " : " ") + describeRecord(detail, [&](std::size_t f) { return detail.value(r, f); });
    return text;
}

// The result of one run: one description per report step, the value read returned, and the message
// of a JobReadError, empty when none was thrown.
struct JobRun
{
    std::vector<std::string> reports;
    bool completed = false;
    std::string error;
};

// The job read whole, or (pieceSize above 0) handed to the reader in pieces of that size.
JobRun runJob(const std::string& job, bool continueAfterReport = true, std::size_t pieceSize = 0)
{
    MemTable master;
    MemTable detail;
    JobReader reader(master, detail);
    JobRun run;
    // The step records the tables as they are at that moment and returns continueAfterReport;
    // false ends the reading.
    const auto step = [&](const std::string& layout) {
        run.reports.push_back(describeReport(layout, master, detail));
        return continueAfterReport;
    };
    try {
        if (pieceSize == 0) {
            run.completed = reader.read(job, step);
        } else {
            std::size_t at = 0;
            // The source hands out the next pieceSize bytes and returns false once the job is used
            // up, so tags and line ends fall across piece boundaries.
            JobLineReader pieces([&](std::string& piece) {
                piece = job.substr(at, pieceSize);
                at += piece.size();
                return !piece.empty();
            });
            run.completed = reader.read(pieces, step);
        }
    } catch (const JobReadError& e) {
        run.error = e.what();
    }
    return run;
}

const std::string Fields = "{RBUILDER:f.qrl}\n{HOOFDVELDEN}\n[NAAM] 10\n{EINDEHOOFDVELDEN}\n"
                           "{DETAILVELDEN}\n[REGEL] 6\n{EINDEDETAILVELDEN}\n";

struct ReaderCase
{
    const char* name;
    std::string job;
    std::vector<std::string> reports; // one line per report step
    std::string error = {}; // part of the error message when the job must fail
};

// gtest uses PrintTo to show a failing parameter, here only its name instead of the job's bytes.
void PrintTo(const ReaderCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReaderCases : public testing::TestWithParam<ReaderCase>
{
};

TEST_P(ReaderCases, ReportsWhatTheJobHolds)
{
    const ReaderCase& c = GetParam();
    const JobRun run = runJob(c.job);
    EXPECT_EQ(run.reports, c.reports);
    // A failing case only needs its text somewhere in the message; completion is then left
    // unchecked.
    if (c.error.empty()) {
        EXPECT_EQ(run.error, "");
        EXPECT_TRUE(run.completed);
    } else {
        EXPECT_NE(run.error.find(c.error), std::string::npos) << run.error;
    }
    // Read piece by piece, as a job file is, the job reads the same wherever a piece ends.
    for (const std::size_t pieceSize : { 1, 2, 5 }) {
        const JobRun pieces = runJob(c.job, true, pieceSize);
        EXPECT_EQ(pieces.reports, run.reports) << pieceSize;
        EXPECT_EQ(pieces.error, run.error) << pieceSize;
        EXPECT_EQ(pieces.completed, run.completed) << pieceSize;
    }
}

// In Widths a width that does not parse as a whole gives 80, as for [D] 30 with its trailing
// blank, [H] abc or [L] 2147483648. [C]30 has no blank, so the 3 is taken as the separator and the
// width is 0. In TabSeparatorEatsTheFirstCharacter the tab is removed as a control character
// first, so the J becomes the separator. The report end counts only as a line of its own, after
// control characters are removed.
const ReaderCase readerCases[] = {
    { "WorkedInvoice",
        "{RBUILDER:factuur.rtm}\r\n{HOOFDVELDEN}\r\n[KLANT] 30\r\n[DATUM] 10\r\n{EINDEHOOFDVELDEN}\r\n"
        "{DETAILVELDEN}\r\n[OMSCHRIJVING] 40\r\n[BEDRAG] 12\r\n{EINDEDETAILVELDEN}\r\n"
        "{HOOFDDATA}\r\n[KLANT] Voorbeeld BV\r\n[DATUM] 01-02-2006\r\n{EINDEHOOFDDATA}\r\n"
        "{DETAILDATA}\r\n[OMSCHRIJVING] Papier A4\r\n[BEDRAG] 12,50\r\n{EINDEDETAILDATA}\r\n"
        "{DETAILDATA}\r\n[OMSCHRIJVING] Toner\r\n[BEDRAG] 80,00\r\n{EINDEDETAILDATA}\r\n"
        "{EINDERAPPORT}\r\n",
        { "factuur.rtm | KLANT(30)=Voorbeeld BV DATUM(10)=01-02-2006 |"
          " OMSCHRIJVING(40)=Papier A4 BEDRAG(12)=12,50 ; OMSCHRIJVING(40)=Toner BEDRAG(12)=80,00" } },
    { "Widths",
        "{RBUILDER:f}\n{HOOFDVELDEN}\n[A] 30\n[B]  30\n[C]30\n[D] 30 \n[E] $1E\n[F] 0x1e\n[G] X1E\n[H] abc\n"
        "[I] +7\n[J]\n[K] 2147483647\n[L] 2147483648\n[M] $\n[N] 0x\n[O] 1.5\n{EINDEHOOFDVELDEN}\n"
        "{HOOFDDATA}\n{EINDEHOOFDDATA}\n{EINDERAPPORT}\n",
        { "f | A(30)= B(30)= C(0)= D(80)= E(30)= F(30)= G(30)= H(80)= I(7)= J(80)= K(2147483647)= "
          "L(80)= M(80)= N(80)= O(80)= |" } },
    { "ValuesAreCutAndReadBackWithoutOuterBlanks",
        Fields
            + "{HOOFDDATA}\n[naam]    Jan   \n{EINDEHOOFDDATA}\n{DETAILDATA}\n[REGEL] 1234567890\n"
              "{EINDEDETAILDATA}\n{EINDERAPPORT}\n",
        { "f.qrl | NAAM(10)=Jan | REGEL(6)=123456" } },
    { "TabSeparatorEatsTheFirstCharacter",
        Fields + "{HOOFDDATA}\n[NAAM]\tJan\n{EINDEHOOFDDATA}\n{EINDERAPPORT}\n",
        { "f.qrl | NAAM(10)=an |" } },
    { "ControlCharactersRemovedHighBytesKept",
        Fields
            + "{HOOFDDATA}\n[NAAM] J\x01"
              "a\rn\x7f\xe9\n{EINDEHOOFDDATA}\n{EINDERAPPORT}\n",
        { "f.qrl | NAAM(10)=Jan\x7f\xe9 |" } },
    { "LastBracketClosesTheName",
        Fields
            + "{HOOFDDATA}\n[NAAM] A]B\n{EINDEHOOFDDATA}\n{DETAILDATA}\n[REGEL] x]y\n{EINDEDETAILDATA}\n"
              "{EINDERAPPORT}\n",
        { "f.qrl | NAAM(10)= | REGEL(6)=" } },
    { "DetailDataPassesOverTheFirstCharacter",
        Fields
            + "{HOOFDDATA}\nXNAAM] Jan\n{EINDEHOOFDDATA}\n{DETAILDATA}\nXREGEL] Piet\n{EINDEDETAILDATA}\n"
              "{EINDERAPPORT}\n",
        { "f.qrl | NAAM(10)= | REGEL(6)=Piet" } },
    { "TagsBeginLinesExceptTheReportEnd",
        "{RBUILDER:f}\n{HOOFDVELDEN} trailing text\n[A] 3\n{EINDEHOOFDVELDEN}x\n{EINDERAPPORT} \n"
        " {EINDERAPPORT}\n{einderapport}\n",
        {} },
    { "LayoutNames",
        "{RBUILDER:C:\\Rapporten\\factuur.rtm}\n{EINDERAPPORT}\n{RBUILDER:factuur.rtm} x}\n{EINDERAPPORT}\n"
        "{RBUILDER:factuur.rtm\n{EINDERAPPORT}\n{RBUILDER:/srv/f.qrl}\n{EINDERAPPORT}\n"
        "{RBUILDER:sub/f.qrl}\n{EINDERAPPORT}\n",
        { "C:\\Rapporten\\factuur.rtm | |", "factuur.rtm | |", " | |", "/srv/f.qrl | |", "sub/f.qrl | |" } },
    { "ControlOnlyLinesAreEmptyLines",
        Fields + "\f\n\t\r\n\n{HOOFDDATA}\n\f\n[NAAM] Jan\n{EINDEHOOFDDATA}\n{EINDERAPPORT}\n",
        { "f.qrl | NAAM(10)=Jan |" } },
    { "CtrlZAtALineStartEndsTheText",
        Fields + "{HOOFDDATA}\n[NAAM] Jan\n{EINDEHOOFDDATA}\n{EINDERAPPORT}\r\n\x1a{EINDERAPPORT}\r\n",
        { "f.qrl | NAAM(10)=Jan |" } },
    { "CtrlZInsideALineCutsThatLine",
        Fields + "{HOOFDDATA}\n[NAAM] Ja\x1an\r\n{EINDEHOOFDDATA}\n{EINDERAPPORT}\x1a junk\n",
        { "f.qrl | NAAM(10)=Ja |" } },
    { "NoReportEndReportsNothing", Fields + "{HOOFDDATA}\n[NAAM] Jan\n{EINDEHOOFDDATA}\n", {} },
    { "TextOutsideSectionsIsFree",
        "Hello\n[NAAM] 5\n" + Fields
            + "stray line\n{HOOFDDATA}\nno bracket\n[NAAM] Jan\n{EINDEHOOFDDATA}\n"
              "[NAAM] Piet\n{EINDERAPPORT}\nafter\n",
        { "f.qrl | NAAM(10)=Jan |" } },
    { "OnlyTheLastStoredMasterRecordIsReported",
        Fields
            + "{HOOFDDATA}\n[NAAM] Een\n{EINDEHOOFDDATA}\n{HOOFDDATA}\n[NAAM] Twee\n{EINDEHOOFDDATA}\n"
              "{EINDERAPPORT}\n",
        { "f.qrl | NAAM(10)=Twee |" } },
    { "AppendStoresAFilledRecordAndDropsAnEmptyOne",
        Fields
            + "{DETAILDATA}\n[REGEL] 1\n{DETAILDATA}\n{DETAILDATA}\n[REGEL] 3\n{EINDEDETAILDATA}\n"
              "{DETAILDATA}\n{EINDEDETAILDATA}\n{EINDERAPPORT}\n",
        { "f.qrl | | REGEL(6)=1 ; REGEL(6)=3 ; REGEL(6)=" } },
    { "BlocksAreIndependentAndAReportEndReportsAgain",
        Fields
            + "{DETAILDATA}\n[REGEL] 1\n{EINDEDETAILDATA}\n{EINDERAPPORT}\n{DETAILDATA}\n[REGEL] 2\n"
              "{EINDEDETAILDATA}\n{EINDERAPPORT}\n{RBUILDER:g.qrl}\n{DETAILVELDEN}\n[X] 2\n"
              "{EINDEDETAILVELDEN}\n{EINDERAPPORT}\n",
        { "f.qrl | | REGEL(6)=1", "f.qrl | | REGEL(6)=1 ; REGEL(6)=2", "g.qrl | |" } },
    { "SectionsAreIndependentFlagsReadInPriority",
        "{RBUILDER:f}\n{HOOFDVELDEN}\n[A] 1\n{DETAILVELDEN}\n[B] 2\n{EINDEHOOFDVELDEN}\n[C] 3\n"
        "{EINDEDETAILVELDEN}\n{HOOFDDATA}\n{DETAILDATA}\n[A] a\n{EINDEHOOFDDATA}\n[C] c\n{EINDERAPPORT}\n",
        { "f | A(1)=a B(2)= |" } },
    { "ARecordBeingFilledAtTheReportEndIsShown", Fields + "{HOOFDDATA}\n[NAAM] Jan\n{EINDERAPPORT}\n",
        { "f.qrl | NAAM(10)=Jan |" } },
    { "RecordNumberFieldBeforeTheFirstBlock", "{HOOFDDATA}\n[RecId] 7\n{EINDEHOOFDDATA}\n{EINDERAPPORT}\n",
        {}, "niet geopend" },
    { "DataForAClosedTable", "{RBUILDER:f}\n{HOOFDDATA}\n", {}, "Regel 2" },
    { "DetailDataForAClosedTable", Fields + "{RBUILDER:g}\n{DETAILDATA}\n", {}, "Regel 9" },
    { "FieldDefinitionWhileTheTableIsOpen", Fields + "{HOOFDVELDEN}\n[ANDER] 5\n", {}, "geopend" },
    { "EmptyFieldName", "{RBUILDER:f}\n{DETAILVELDEN}\n[] 10\n", {}, "Veldnaam ontbreekt" },
    { "FieldNameWithoutBracket", "{RBUILDER:f}\n{DETAILVELDEN}\n[NAAM 10\n", {}, "Veldnaam ontbreekt" },
    { "MessagesShowJobBytesAsText", "{RBUILDER:f}\n{HOOFDVELDEN}\n[Caf\xe9] 5\n[CAF\xc9] 6\n", {},
        "Veld CAF\xc3\x89 bestaat al" },
    { "DuplicateNameIgnoringCase", "{RBUILDER:f}\n{HOOFDVELDEN}\n[Naam] 5\n[NAAM] 6\n", {}, "Regel 4" },
    { "NegativeWidth", "{RBUILDER:f}\n{HOOFDVELDEN}\n[NAAM] -1\n", {}, "negatieve breedte" },
    { "ErrorAfterAnEarlierReport", Fields + "{EINDERAPPORT}\n{RBUILDER:g}\n{HOOFDDATA}\n", { "f.qrl | |" },
        "niet geopend" },
};

// Case names become test names, so each must be unique and made of letters and digits.
std::string caseName(const testing::TestParamInfo<ReaderCase>& param)
{
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(JobReader, ReaderCases, testing::ValuesIn(readerCases), caseName);

TEST(JobReader, AReportStepThatEndsTheJobStopsTheReading)
{
    // The step returns false at the first report end, so nothing after it is read, and read
    // returns false without an error.
    const JobRun run = runJob(Fields + "{EINDERAPPORT}\n{EINDERAPPORT}\n{HOOFDVELDEN}\n[X] 1\n", false);
    EXPECT_EQ(run.reports.size(), 1u);
    EXPECT_FALSE(run.completed);
    EXPECT_EQ(run.error, "");
}

// The tables of a job are held until its report is made: a job whose records would take
// more than the limit ends with the reason, before it takes that memory.
TEST(JobReader, RecordsBeyondTheMemoryLimitEndTheJobWithTheReason)
{
    // One detail field of width 1000, then MaxRecordBytes / 1000 records whose values are 1000
    // bytes each; the job must end with the limit message before any report.
    std::string job = "{RBUILDER:f.qrl}\n{DETAILVELDEN}\n[REGEL] 1000\n{EINDEDETAILVELDEN}\n";
    const std::string record = "{DETAILDATA}\n[REGEL] " + std::string(1000, 'x') + "\n{EINDEDETAILDATA}\n";
    const std::size_t records = JobReader::MaxRecordBytes / 1000;
    job.reserve(job.size() + records * record.size());
    for (std::size_t r = 0; r < records; ++r)
        job += record;
    job += "{EINDERAPPORT}\n";

    const JobRun run = runJob(job);
    EXPECT_TRUE(run.reports.empty());
    EXPECT_NE(run.error.find("Te veel gegevens: de records van een rapport mogen samen niet meer dan 24 MiB"),
        std::string::npos)
        << run.error;
}

TEST(StripControlChars, RemovesOnlyCodesBelow32)
{
    // The length 13 keeps the embedded NUL, which is removed like every other code below 32; the
    // blank, 0x7F and the high bytes stay.
    EXPECT_EQ(StripControlChars(std::string("\ta b\x1f\x20\x7f\x80\xff\f\r\0x", 13)), "a b \x7f\x80\xffx");
    EXPECT_EQ(StripControlChars(""), "");
}

TEST(SplitFieldLine, NameUpToTheLastBracketThenOneSeparator)
{
    struct Case
    {
        std::string line, name, rest;
    };
    // The name runs up to the last ], so [A]B] C gives A]B, and exactly one character after it is
    // dropped whatever it is, so [NAAM]x leaves an empty rest. A line without [ gives an empty
    // name, with M 10 as the rest of NAAM 10.
    for (const Case& c :
        std::vector<Case> { { "[NAAM] Jan", "NAAM", "Jan" }, { "[NAAM]  Jan ", "NAAM", " Jan " },
            { "[NAAM]", "NAAM", "" }, { "[NAAM]x", "NAAM", "" }, { "[A]B] C", "A]B", "C" }, { "[]", "", "" },
            { "[] 10", "", "10" }, { "NAAM 10", "", "M 10" }, { "]", "", "" } }) {
        const FieldLine split = SplitFieldLine(c.line);
        EXPECT_EQ(split.name, c.name) << c.line;
        EXPECT_EQ(split.rest, c.rest) << c.line;
    }
}

TEST(ParseFieldWidth, SignsAndLimits)
{
    // A sign may come before the $ mark and a leading blank is allowed, so " -$10" is -16 and -0
    // is 0.
    EXPECT_EQ(ParseFieldWidth("-0"), 0);
    EXPECT_EQ(ParseFieldWidth(" -$10"), -16);
    EXPECT_EQ(ParseFieldWidth("-2147483648"), -2147483648L);
    EXPECT_EQ(ParseFieldWidth("$7FFFFFFF"), 2147483647L);
    // $FFFFFFFF lies above the int32 maximum and is refused rather than wrapped to -1; a blank
    // inside the text, as in 1 2, refuses it as a whole.
    EXPECT_EQ(ParseFieldWidth("$FFFFFFFF"), std::nullopt);
    EXPECT_EQ(ParseFieldWidth("99999999999999999999999"), std::nullopt);
    EXPECT_EQ(ParseFieldWidth("+"), std::nullopt);
    EXPECT_EQ(ParseFieldWidth("1 2"), std::nullopt);
}

} // namespace
