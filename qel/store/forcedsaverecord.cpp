/*
 * Links a thread's live records into a stack through m_outer, with t_current at the innermost, the
 * one note() fills.
 */
#include "qel/store/forcedsaverecord.h"

#include "qel/store/abstractpersistentobject.h"

namespace Qel {

namespace {

thread_local ForcedSaveRecord *t_current = nullptr;

} // namespace

ForcedSaveRecord::ForcedSaveRecord()
    : m_outer(t_current)
{
    t_current = this;
}

ForcedSaveRecord::~ForcedSaveRecord()
{
    Q_ASSERT(t_current == this);
    t_current = m_outer;
    // Handing the list outward lets a rollback of the outer transaction make pending again what an
    // inner record noted.
    if (m_outer)
        m_outer->m_saved.insert(m_outer->m_saved.end(), m_saved.begin(), m_saved.end());
}

void ForcedSaveRecord::pendAgain() const
{
    for (const QPointer<AbstractPersistentObject> &object : m_saved)
        if (ApoHelper::isAlive(object))
            object->triggerSaveTimer();
}

void ForcedSaveRecord::note(AbstractPersistentObject *object)
{
    if (t_current)
        t_current->m_saved.emplace_back(object);
}

} // namespace Qel
