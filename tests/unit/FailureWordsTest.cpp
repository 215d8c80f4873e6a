/*
 * Checks the Dutch messages FailureWords gives for print server status codes, errno values and
 * folder paths. Folders are tried in a temporary directory: a name that does not exist, a regular
 * file, and the directory itself. The directory itself yields an empty string, meaning no problem.
 */
#include "platform/FailureWords.h"

#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>

using namespace quillmar::platform;

TEST(FailureWords, PrintServerAnswersInWords)
{
    const struct
    {
        int status;
        const char* words;
    } cases[] = {
        { 0x0506, "printer weigert opdrachten (kantoor)" },
        { 0x0502, "printserver niet bereikbaar" },
        { 0x0406, "printer kantoor bestaat niet (meer) op de printserver" },
        { 0x040A, "printer kantoor neemt dit soort document niet aan" },
        { 0x0401, "de printserver weigert de opdracht (geen toestemming)" },
        { 0x04FF, "de printserver weigert de opdracht (code 1279)" },
    };
    // A status without its own wording falls back to a generic refusal that shows the code in
    // decimal, as 0x04FF becomes 1279.
    for (const auto& c : cases)
        EXPECT_EQ(FailureWords::ippStatus(c.status, "kantoor"), c.words) << c.status;
}

TEST(FailureWords, FileErrorsAndFolders)
{
    EXPECT_EQ(FailureWords::fileError(EACCES), "toegang geweigerd");
    EXPECT_EQ(FailureWords::fileError(ENOSPC), "schijf vol");
    EXPECT_EQ(FailureWords::fileError(EROFS), "alleen-lezen bestandssysteem");

    TempDir dir;
    const std::string missing = QFile::encodeName(dir.file(QStringLiteral("pdf"))).toStdString();
    EXPECT_EQ(FailureWords::folderProblem(missing), "map " + missing + " bestaat niet");
    const std::string file = QFile::encodeName(dir.write(QStringLiteral("bestand"), "x")).toStdString();
    EXPECT_EQ(FailureWords::folderProblem(file), file + " is geen map");
    EXPECT_EQ(FailureWords::folderProblem(QFile::encodeName(dir.path()).toStdString()), "");
}
