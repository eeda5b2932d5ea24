#include "futuretesting.h"

#include "zan/futures/futurehelpers.h"

#include <QFutureInterface>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Counts the copies made of it; a move is no copy.
struct Counted
{
    static int copies;

    Counted() = default;
    explicit Counted(int v) : value(v) {}
    Counted(const Counted &other) : value(other.value) { ++copies; }
    Counted(Counted &&other) noexcept : value(other.value) { other.value = -1; }
    Counted &operator=(const Counted &) = default;

    int value = 0;
};
int Counted::copies = 0;

using Deferred = QSharedPointer<AsyncFuture::Private::DeferredFuture<Counted>>;

// A value handed over as an rvalue is moved into the future's store (a built system handed from the
// pool costs no copy); otherwise the future ends as completed with a copy.
TEST(DeferredFutureMove, AnRvalueIsMovedIntoTheStoreAndEndsAsACopyWould)
{
    const struct
    {
        const char *name;
        std::function<void(const Deferred &)> complete;
        bool cancelled;
        int value; // the stored one; none when cancelled
        int copies;
    } cases[] = {
        {"an lvalue is copied", [](const Deferred &d) { const Counted v(3); d->complete(v); }, false, 3, 1},
        {"an rvalue is moved", [](const Deferred &d) { d->complete(Counted(4)); }, false, 4, 0},
        {"the first completion wins",
         [](const Deferred &d) {
             d->complete(Counted(5));
             d->complete(Counted(6));
             d->cancel();
         },
         false, 5, 0},
        {"a cancelled future keeps nothing",
         [](const Deferred &d) {
             d->cancel();
             d->complete(Counted(7));
         },
         true, 0, 0},
        {"a future cancelled by a reader but not finished ends cancelled",
         [](const Deferred &d) {
             QFuture<Counted> f = d->future();
             f.cancel();
             d->complete(Counted(8));
         },
         true, 0, 0},
        {"from another thread",
         [](const Deferred &d) { QtConcurrent::run([d] { d->complete(Counted(9)); }).waitForFinished(); },
         false, 9, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Deferred d = AsyncFuture::makeDeferredFuture<Counted>();
        const QFuture<Counted> f = d->future();
        Counted::copies = 0;
        c.complete(d);
        const int copies = Counted::copies;
        d.reset();
        ASSERT_TRUE(finishes(f));
        EXPECT_EQ(f.isCanceled(), c.cancelled);
        EXPECT_EQ(copies, c.copies);
        if (!c.cancelled) {
            ASSERT_EQ(f.resultCount(), 1);
            EXPECT_EQ(f.resultAt(0).value, c.value);
        } else {
            EXPECT_EQ(f.resultCount(), 0);
        }
    }
}

} // namespace
