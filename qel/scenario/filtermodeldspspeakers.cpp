/*
 * Narrows a DevicesModel to its speaker systems with a DSP id, judging each source row through the
 * typed source pointer and not through a model role.
 */
#include "qel/scenario/filtermodeldspspeakers.h"

#include "qel/scenario/deviceobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/store/kepenums.h"

namespace Qel {

FilterModelDspSpeakers::FilterModelDspSpeakers(DevicesModel *source, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_source(source)
{
    setSourceModel(source);
}

bool FilterModelDspSpeakers::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const auto *object = m_source->deviceObject(sourceRow);
    // Id 0 counts as a DSP, a negative id as none.
    return object && object->category() == int(Kep::DeviceCategory::SpeakerSystem) && object->dspId() >= 0;
}

} // namespace Qel
