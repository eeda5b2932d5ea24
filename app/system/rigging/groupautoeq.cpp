/*
 * Turns the id reported for a group's members into the auto-EQ object by way of the model's row
 * lookup.
 */
#include "app/system/rigging/groupautoeq.h"

#include "app/logging.h"

#include "qel/autoeq/autoeqsmodel.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/speakergroupobject.h"

Qel::AutoEqObject *autoEqOfGroup(const Qel::SpeakerGroupObject *group, const Qel::AutoEqsModel *autoEqs)
{
    // Missing arguments give null without a log entry.
    if (!group || !autoEqs)
        return nullptr;
    const QVariant id = group->variant(Qel::reportedMemberKey(Qel::LsField::AutoEqId));
    // An invalid id skips the lookup.
    Qel::AutoEqObject *autoEq = id.isValid() ? autoEqs->autoEqObject(autoEqs->rowById(id.toInt())) : nullptr;
    if (!autoEq)
        qCCritical(lcApp) << "Auto EQ for id" << id << "not found";
    return autoEq;
}
