#include "output/DebugMessages.h"

#include "platform/PrintSpooler.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

using namespace quillmar::output;

using namespace std::chrono_literals;

// However many steps a job takes within a second, the settings file is looked at once: a
// change made meanwhile shows only when the second is over (or after a shown message, which
// waits for the user). The clock is the test's, so no step takes real time.
TEST(DebugMessages, TheFlagIsLookedUpAtMostOnceASecondAndAfterEachMessage)
{
    TestServices t;
    t.dir.write(QStringLiteral("Quillmar.ini"), "[Algemeen]\r\nDebug=0\r\n");
    std::chrono::steady_clock::time_point now {};
    const DebugMessages debug(t.ports(), [&] { return now; });

    EXPECT_FALSE(debug.enabled());
    t.dir.write(QStringLiteral("Quillmar.ini"), "[Algemeen]\r\nDebug=1\r\n");
    for (int step = 0; step < 1000; ++step) {
        now += 999us;
        EXPECT_FALSE(debug.enabled()) << step;
    }
    debug.show(QStringLiteral("unseen"));
    now += 1ms;
    EXPECT_TRUE(debug.enabled());

    // Switched off while a message is on screen: the next step shows nothing more.
    t.messages.onShow
        = [&](const QString&) { t.dir.write(QStringLiteral("Quillmar.ini"), "[Algemeen]\r\nDebug=0\r\n"); };
    debug.show(QStringLiteral("seen"));
    debug.show(QStringLiteral("not shown"));
    EXPECT_EQ(t.messages.shown, QStringList { QStringLiteral("seen") });
}
