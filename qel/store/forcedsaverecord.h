#pragma once

#include <QPointer>

#include <vector>

namespace Qel {

class AbstractPersistentObject;

// Notes, while it lives, every object that a forced save writes (its pending changes, and those it
// made just before saving: a preset still in its write-back timer). Such a save joins the caller's
// transaction and marks the object saved; when that transaction is rolled back, pendAgain() makes
// the noted objects pending again, so that no change is lost. Records nest: what an inner record
// noted is also the outer one's. For one thread, as the objects and their connection.
class ForcedSaveRecord
{
public:
    ForcedSaveRecord();
    ~ForcedSaveRecord();
    ForcedSaveRecord(const ForcedSaveRecord &) = delete;
    ForcedSaveRecord &operator=(const ForcedSaveRecord &) = delete;

    // Every noted object still alive gets its save timer started again.
    void pendAgain() const;

    // Called by a forced save before it writes; nothing happens when no record lives.
    static void note(AbstractPersistentObject *object);

private:
    std::vector<QPointer<AbstractPersistentObject>> m_saved;
    ForcedSaveRecord *m_outer;
};

} // namespace Qel
