#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Runs copies of the built program, offscreen, on a settings file of a temporary folder.
// Each test copies the program under names of its own, so that no other running copy
// (a user's, or another test's) counts as the same program.
class SingleInstance : public testing::Test
{
protected:
    SingleInstance() { dir.write(QStringLiteral("Quillmar.ini"), "[Algemeen]\nContinu=1\n"); }
    ~SingleInstance() override
    {
        for (auto& p : processes) {
            p->kill();
            p->waitForFinished(5000);
        }
    }

    QString programNamed(const QString& name)
    {
        const QString path = dir.file(name);
        if (!QFile::exists(path)) {
            EXPECT_TRUE(QFile::copy(QStringLiteral(QUILLMAR_EXECUTABLE), path));
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        }
        return path;
    }

    QProcess& start(const QString& program, const QString& settings = QStringLiteral("Quillmar.ini"),
        const QStringList& more = {})
    {
        if (!QFile::exists(dir.file(settings)))
            dir.write(settings, "[Algemeen]\nContinu=1\n");
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quillmar.instance.info=true"));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(dir.path());
        p->start(program,
            QStringList { QStringLiteral("--settings"), dir.file(settings), QStringLiteral("/AUTOSTART") }
                + more);
        EXPECT_TRUE(p->waitForStarted(5000));
        processes.push_back(std::move(p));
        return *processes.back();
    }

    // Waits until the process wrote the text on standard error; everything it wrote so far
    // is kept in errors.
    bool waitForError(QProcess& p, const QByteArray& text, int timeoutMs = 10000)
    {
        QDeadlineTimer deadline(timeoutMs);
        QByteArray& seen = errors[&p];
        while (!seen.contains(text) && !deadline.hasExpired()) {
            p.waitForReadyRead(100);
            seen += p.readAllStandardError();
            if (p.state() == QProcess::NotRunning) {
                seen += p.readAllStandardError();
                break;
            }
        }
        return seen.contains(text);
    }

    static void runEventsFor(int ms)
    {
        QDeadlineTimer until(ms);
        while (!until.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    TempDir dir;
    std::vector<std::unique_ptr<QProcess>> processes;
    std::map<QProcess*, QByteArray> errors;
};

TEST_F(SingleInstance, ASecondStartRaisesTheFirstAndEnds)
{
    const QString program
        = programNamed(QStringLiteral("quillmar-%1").arg(QCoreApplication::applicationPid()));
    QProcess& first = start(program);
    ASSERT_TRUE(waitForError(first, "first copy, listening")) << errors[&first].toStdString();

    QProcess& second = start(program);
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 2);
    waitForError(second, "asked it to show its window");
    EXPECT_TRUE(errors[&second].contains("asked it to show its window")) << errors[&second].toStdString();

    EXPECT_TRUE(waitForError(first, "a second start asked for the window")) << errors[&first].toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
}

// "quillmar factuur.qrl" while the program runs: the running copy opens the layout.
TEST_F(SingleInstance, ASecondStartWithALayoutHandsItToTheFirst)
{
    const QString program
        = programNamed(QStringLiteral("quillmar-open%1").arg(QCoreApplication::applicationPid()));
    QProcess& first = start(program);
    ASSERT_TRUE(waitForError(first, "first copy, listening")) << errors[&first].toStdString();

    QProcess& second
        = start(program, QStringLiteral("Quillmar.ini"), { QStringLiteral("nieuw\nfactuur.qrl") });
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 2);
    const QByteArray asked
        = "a second start asked to open \"" + dir.file(QStringLiteral("nieuw\\nfactuur.qrl")).toUtf8() + '"';
    EXPECT_TRUE(waitForError(first, asked)) << asked.toStdString() << "\n" << errors[&first].toStdString();
}

TEST_F(SingleInstance, OfSimultaneousStartsExactlyOneRuns)
{
    const QString program
        = programNamed(QStringLiteral("quillmar-race%1").arg(QCoreApplication::applicationPid()));
    std::vector<QProcess*> started;
    for (int i = 0; i < 4; ++i)
        started.push_back(&start(program));
    auto ended = [&] {
        return std::count_if(
            started.begin(), started.end(), [](QProcess* p) { return p->state() == QProcess::NotRunning; });
    };
    QDeadlineTimer deadline(10000);
    while (ended() < 3 && !deadline.hasExpired())
        runEventsFor(50);
    runEventsFor(300); // a fourth end would show now
    EXPECT_EQ(ended(), 3);
    for (QProcess* p : started) {
        if (p->state() == QProcess::NotRunning) {
            EXPECT_EQ(p->exitCode(), 2);
        }
    }
    int running = 0;
    for (QProcess* p : started) {
        if (p->state() == QProcess::Running) {
            ++running;
            EXPECT_TRUE(waitForError(*p, "first copy, listening"));
        }
    }
    EXPECT_EQ(running, 1);
}

// A copy under another name is another program, but never a second manager on the same
// settings file.
TEST_F(SingleInstance, ACopyUnderAnotherNameIsAnotherProgramOnItsOwnSettings)
{
    const QString pid = QString::number(QCoreApplication::applicationPid());
    QProcess& first = start(programNamed(QStringLiteral("quillmar-a") + pid));
    ASSERT_TRUE(waitForError(first, "first copy, listening")) << errors[&first].toStdString();
    QProcess& other = start(programNamed(QStringLiteral("quillmar-b") + pid), QStringLiteral("Other.ini"));
    EXPECT_TRUE(waitForError(other, "first copy, listening")) << errors[&other].toStdString();
    EXPECT_EQ(other.state(), QProcess::Running);

    QProcess& same = start(programNamed(QStringLiteral("quillmar-c") + pid));
    ASSERT_TRUE(same.waitForFinished(10000));
    EXPECT_EQ(same.exitCode(), 2);
    EXPECT_TRUE(waitForError(same, "Er draait al een printmanager met de instellingen"))
        << errors[&same].toStdString();
}

// Another user listens under every name the program ever listened under (its abstract socket
// name, and the one it uses now where he can reach it). The program starts all the same, a
// second start reaches the first and no other user, and that user hears nothing.
TEST_F(SingleInstance, AnotherUserCanNeitherBlockNorHearIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    const QString program
        = programNamed(QStringLiteral("quillmar-shared%1").arg(QCoreApplication::applicationPid()));
    const QString key = QFileInfo(program).fileName().toUpper() + QStringLiteral(".0");
    QProcess squatter;
    squatter.start(QStringLiteral("setpriv"),
        { QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
            QStringLiteral("--clear-groups"), QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"),
            QStringLiteral("import select, socket, sys\n"
                           "s = socket.socket(socket.AF_UNIX)\n"
                           "s.bind('\\0' + sys.argv[1])\n"
                           "s.listen()\n"
                           "print('ready', flush=True)\n"
                           "while True:\n"
                           "    c, _ = s.accept()\n"
                           "    print('heard', c.recv(100), flush=True)\n"),
            key });
    auto stop = qScopeGuard([&] {
        squatter.kill();
        squatter.waitForFinished();
    });
    ASSERT_TRUE(squatter.waitForReadyRead(10000)) << squatter.readAllStandardError().constData();

    QProcess& first = start(program);
    ASSERT_TRUE(waitForError(first, "first copy, listening")) << errors[&first].toStdString();
    QProcess& second = start(program);
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 2);
    EXPECT_TRUE(waitForError(first, "a second start asked for the window")) << errors[&first].toStdString();
    squatter.waitForReadyRead(500);
    EXPECT_FALSE(squatter.readAllStandardOutput().contains("heard"));
}

// Started from the menu (without /AUTOSTART), a start refused for another manager on the same
// settings does not end silently: it waits with its message window until that is closed.
TEST_F(SingleInstance, ARefusedStartFromTheMenuShowsItsMessage)
{
    const QString pid = QString::number(QCoreApplication::applicationPid());
    QProcess& first = start(programNamed(QStringLiteral("quillmar-d") + pid));
    ASSERT_TRUE(waitForError(first, "first copy, listening")) << errors[&first].toStdString();

    QProcess& fromMenu = *processes.emplace_back(std::make_unique<QProcess>());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    fromMenu.setProcessEnvironment(env);
    fromMenu.start(programNamed(QStringLiteral("quillmar-e") + pid),
        { QStringLiteral("--settings"), dir.file(QStringLiteral("Quillmar.ini")) });
    ASSERT_TRUE(waitForError(fromMenu, "Er draait al een printmanager met de instellingen"))
        << errors[&fromMenu].toStdString();
    EXPECT_FALSE(fromMenu.waitForFinished(1500));
}

} // namespace
