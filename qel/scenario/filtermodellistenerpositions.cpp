/*
 * Lets through the rows of a ListenerObjectsModel whose object has the Position type, asking the
 * model by row number and ignoring the parent index.
 */
#include "qel/scenario/filtermodellistenerpositions.h"

#include "qel/listeners/listenerobject.h"
#include "qel/listeners/listenerobjectsmodel.h"

namespace Qel {

FilterModelListenerPositions::FilterModelListenerPositions(ListenerObjectsModel *source, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_source(source)
{
    setSourceModel(source);
}

bool FilterModelListenerPositions::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const auto *object = m_source->listenerObject(sourceRow);
    // A row without an object stays hidden.
    return object && object->type() == Kep::ListenerObjectType::Position;
}

} // namespace Qel
