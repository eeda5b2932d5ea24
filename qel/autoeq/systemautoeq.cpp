/*
 * Finds a system's subsystem by turning the stored id into a row of the auto-EQ model; a row out
 * of range gives null, as does a null system.
 */
#include "qel/autoeq/systemautoeq.h"

#include "qel/autoeq/autoeqobject.h"
#include "qel/autoeq/autoeqsmodel.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/store/scenariodbmanager.h"

namespace Qel {

AutoEqObject *autoEqObject(const LoudspeakerSystemObject *system)
{
    const AutoEqsModel *model = system ? system->dbManager()->part<AutoEqsModel>() : nullptr;
    if (!model)
        return nullptr;
    return model->autoEqObject(model->rowById(system->autoEqId()));
}

} // namespace Qel
