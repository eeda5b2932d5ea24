#include "qel/scenario/synchronizer.h"

#include "qel/store/abstractpersistentobjectsmodel.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

namespace Qel {

namespace {

// A slice of a refill ends once it took this long (and made at least one object's items): the event
// loop paints and takes input between slices.
constexpr qint64 RefillSliceNs = 8'000'000;

} // namespace

// The objects of the rows at the reset, offered in row order to the maps of that time. An object
// destroyed meanwhile is passed over; one inserted meanwhile was offered when its row came.
struct Synchronizer::Refill
{
    struct Target
    {
        std::shared_ptr<Map> map;
        bool changed;
    };
    QVector<QPointer<AbstractPersistentObject>> objects;
    QVector<Target> targets;
    int next = 0;
    bool first = true;
};

Synchronizer::Synchronizer(QAbstractItemModel *model, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_nextSlice(new QTimer(this))
{
    m_nextSlice->setSingleShot(true);
    m_nextSlice->setInterval(0);
    connect(m_nextSlice, &QTimer::timeout, this, &Synchronizer::refillSlice);
    connect(model, &QAbstractItemModel::rowsInserted, this, &Synchronizer::onObjectAdded);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &Synchronizer::onAboutToReset);
    connect(model, &QAbstractItemModel::modelReset, this, &Synchronizer::resync);
}

// A map left to its own destructor lets its items go in the order of their objects' addresses: a plot
// then walks its item list for each one, quadratic for a scenario of thousands of positions.
Synchronizer::~Synchronizer()
{
    m_refill.reset();
    for (const std::shared_ptr<Map> &map : qAsConst(m_maps))
        map->clearObjects();
}

void Synchronizer::adoptMap(const std::shared_ptr<Map> &map)
{
    resyncMap(*map);
    m_maps.append(map);
}

void Synchronizer::resync()
{
    m_nextSlice->stop();
    auto refill = std::make_unique<Refill>();
    const int rows = m_model->rowCount();
    refill->objects.reserve(rows);
    for (int row = 0; row < rows; ++row)
        if (AbstractPersistentObject *object = getObjForRow(row))
            refill->objects.append(object);
    for (const std::shared_ptr<Map> &map : qAsConst(m_maps)) {
        const bool cleared = m_clearedByReset.contains(map.get());
        refill->targets.append({map, map->clearObjects() || cleared});
    }
    m_clearedByReset.clear();
    m_refill = std::move(refill);
    refillSlice();
}

bool Synchronizer::isRefilling() const
{
    return m_refill != nullptr;
}

void Synchronizer::refillSlice()
{
    if (!m_refill)
        return;
    Refill &refill = *m_refill;
    QElapsedTimer clock;
    clock.start();
    const int count = refill.objects.size();
    while (refill.next < count) {
        if (AbstractPersistentObject *object = refill.objects.at(refill.next).data()) {
            for (Refill::Target &target : refill.targets)
                if (target.map->addObject(object)) {
                    connectObject(object);
                    target.changed = true;
                }
        }
        ++refill.next;
        if (clock.nsecsElapsed() >= RefillSliceNs)
            break;
    }
    // What the redraws below need, taken first: a redraw may begin another refill.
    const bool done = refill.next >= count;
    const bool first = refill.first;
    const QVector<Refill::Target> targets = refill.targets;
    refill.first = false;
    for (Refill::Target &target : refill.targets)
        target.changed = false;
    if (done)
        m_refill.reset();
    else
        m_nextSlice->start();
    for (const Refill::Target &target : targets) {
        if (done || first)
            target.map->refresh(target.changed);
        else
            target.map->sliceEnded();
    }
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
    // A refill under way is begun anew by the reset's own.
    m_nextSlice->stop();
    m_refill.reset();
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
