#include "qel/scenario/audiosystemstatus.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

class ConflictOnAll : public Qel::AudioSystemStatus
{
public:
    bool isConflictCausedByLss(const Qel::LoudspeakerSystemObject *) const override { return true; }
    void rebuild() { emit audioSystemChanged(); }
};

// The manager finds registered parts by qobject_cast; a subclass without its own Q_OBJECT must
// still be found as the interface and carry the signal.
TEST(AudioSystemStatus, FoundThroughQObjectCastAndSignalsRebuilds)
{
    ConflictOnAll status;
    QObject *registered = &status;
    Qel::AudioSystemStatus *found = qobject_cast<Qel::AudioSystemStatus *>(registered);
    ASSERT_EQ(found, &status);
    EXPECT_TRUE(found->isConflictCausedByLss(nullptr));

    QSignalSpy spy(found, &Qel::AudioSystemStatus::audioSystemChanged);
    status.rebuild();
    EXPECT_EQ(spy.count(), 1);
}

} // namespace
