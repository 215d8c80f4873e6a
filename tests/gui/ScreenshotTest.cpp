#include "ShellFixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace {

// Not a check: draws the window with a configured slot for the README when
// QUILLMAR_SCREENSHOT names the picture to write (scripts/screenshot runs it under Xvfb).
class Screenshot : public ShellFixture
{
};

TEST_F(Screenshot, OfTheWindow)
{
    const QString target = qEnvironmentVariable("QUILLMAR_SCREENSHOT");
    if (target.isEmpty())
        GTEST_SKIP() << "QUILLMAR_SCREENSHOT is not set";

    writeSettings("[Spooler1]\nDirectory=/home/kantoor/spool\nPrinter=Laser-Kantoor\nRTF=1\nRAW=0\n"
                  "Papier=A4\nInvoer=Tray 1\nFont=Courier New\nTekengrootte=11\nActief=1\n");
    settings.setPrinterReader([] { return QStringList { QStringLiteral("Laser-Kantoor") }; });
    formCreate();
    startPolling();
    SpoolerSlot* slot = settings.slot(1);
    slot->setPaperChoices({ QStringLiteral("A4"), QStringLiteral("Letter") });
    slot->setBinChoices({ QStringLiteral("Tray 1") });
    slot->setStatusList({ { QStringLiteral("SP0001.TXT"), FileState::Printed },
        { QStringLiteral("SP0002.TXT"), FileState::Failed,
            QStringLiteral("printer weigert opdrachten (Laser-Kantoor)") },
        { QStringLiteral("SP0003.TXT"), FileState::Printing },
        { QStringLiteral("SP0004.TXT"), FileState::BeingAdded } });
    window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QTest::qWait(300);

    const bool onScreen = QGuiApplication::platformName() == QLatin1String("xcb");
    const QPixmap picture = onScreen ? window().screen()->grabWindow(window().winId()) : window().grab();
    ASSERT_TRUE(picture.save(target, "PNG")) << target.toStdString();
}

} // namespace
