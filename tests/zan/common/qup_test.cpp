#include "zan/common/qup.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

TEST(MakeQupTest, objectLivesUntilTheEventLoopRuns)
{
    QPointer<QTimer> watched;
    {
        Zan::qup<QTimer> timer = Zan::make_qup<QTimer>();
        timer->setInterval(7);
        watched = timer.get();
    }
    // Released but not yet deleted: a signal it is still sending finishes safely.
    ASSERT_FALSE(watched.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());

    Zan::qup<QObject> empty; // an empty pointer deletes nothing
    empty.reset();
}
