#include "qel/scenario/synchronizer.h"

#include "qel/store/abstractpersistentobjectsmodel.h"

#include <QAbstractItemModel>

namespace Qel {

Synchronizer::Synchronizer(QAbstractItemModel *model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
    connect(model, &QAbstractItemModel::rowsInserted, this, &Synchronizer::onObjectAdded);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &Synchronizer::onAboutToReset);
    connect(model, &QAbstractItemModel::modelReset, this, &Synchronizer::resync);
}

void Synchronizer::adoptMap(const std::shared_ptr<Map> &map)
{
    resyncMap(*map);
    m_maps.append(map);
}

void Synchronizer::resync()
{
    for (const std::shared_ptr<Map> &map : m_maps)
        resyncMap(*map, m_clearedByReset.contains(map.get()));
    m_clearedByReset.clear();
}

void Synchronizer::resyncMap(Map &map)
{
    resyncMap(map, false);
}

void Synchronizer::resyncMap(Map &map, bool changed)
{
    changed = map.clearObjects() || changed;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        AbstractPersistentObject *object = getObjForRow(row);
        if (object && map.addObject(object)) {
            connectObject(object);
            changed = true;
        }
    }
    map.refresh(changed);
}

AbstractPersistentObject *Synchronizer::getObjForRow(int row) const
{
    return m_model->index(row, 0).data(AbstractPersistentObjectsModel::ObjectRole).value<AbstractPersistentObject *>();
}

void Synchronizer::onObjectAdded(const QModelIndex &, int first, int last)
{
    for (const std::shared_ptr<Map> &map : m_maps) {
        bool took = false;
        for (int row = first; row <= last; ++row) {
            AbstractPersistentObject *object = getObjForRow(row);
            if (object && map->addObject(object)) {
                connectObject(object);
                took = true;
            }
        }
        if (took)
            map->refresh(false);
    }
}

void Synchronizer::onAboutToReset()
{
    // The rows' objects are still alive: they stop reporting here, so that a reset destroying thousands of
    // them costs no removal and no redraw per object, and the maps let their items go in one pass each.
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (AbstractPersistentObject *object = getObjForRow(row))
            disconnect(object, nullptr, this, nullptr);
    m_clearedByReset.clear();
    for (const std::shared_ptr<Map> &map : m_maps)
        if (map->clearObjects())
            m_clearedByReset.append(map.get());
}

void Synchronizer::connectObject(AbstractPersistentObject *object)
{
    connect(object, &QObject::destroyed, this, &Synchronizer::onObjectDestroyed, Qt::UniqueConnection);
    connect(object, &AbstractPersistentObject::somethingChanged, this, &Synchronizer::onObjectChanged,
            Qt::UniqueConnection);
}

void Synchronizer::onObjectDestroyed(QObject *object)
{
    disconnect(object, nullptr, this, nullptr);
    for (const std::shared_ptr<Map> &map : m_maps)
        if (map->removeObject(object) > 0)
            map->refresh(true);
}

void Synchronizer::onObjectChanged(const QString &key)
{
    auto *object = static_cast<AbstractPersistentObject *>(sender());
    for (const std::shared_ptr<Map> &map : m_maps)
        map->objectKeyChanged(object, key);
}

} // namespace Qel
