#include "zan/common/threadsettings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QtConcurrent>

// The kept object must never serve a stale value or another application's settings.
TEST(ThreadSettings, SeesOtherWritersAtOnceAndFollowsTheApplicationName)
{
    const QString key = QStringLiteral("threadSettingsTest/value");
    QSettings().setValue(key, 1);
    QSettings &kept = Zan::threadSettings();
    EXPECT_EQ(kept.value(key).toInt(), 1);
    EXPECT_EQ(&Zan::threadSettings(), &kept); // kept, not made anew

    QSettings().setValue(key, 2); // written through another object
    EXPECT_EQ(Zan::threadSettings().value(key).toInt(), 2);
    // Another thread has its own object and reads the same value.
    EXPECT_EQ(QtConcurrent::run([&key] { return Zan::threadSettings().value(key).toInt(); }).result(), 2);

    const QString application = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(application + QStringLiteral("Other"));
    EXPECT_FALSE(Zan::threadSettings().contains(key));
    QCoreApplication::setApplicationName(application);
    EXPECT_EQ(Zan::threadSettings().value(key).toInt(), 2);
    QSettings().remove(key);
}
