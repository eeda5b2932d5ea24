#pragma once

#include <QObject>
#include <QVector>

#include <memory>

class QAbstractItemModel;
class QModelIndex;
class QTimer;

namespace Qel {

class AbstractPersistentObject;

// Keeps the item maps of a view in step with a model of persistent objects: every object is offered
// to every map when the map is adopted, on a model reset and when its row is inserted; the objects a
// map took report their key changes to all maps, and leave them when they are destroyed. Row
// removals are not followed: a persistent object goes when it is destroyed after its removal. Before a
// reset the maps are emptied at once, so that the objects the reset destroys find nothing left to do.
// After a reset the maps are refilled in slices of a few milliseconds, the first one at once and the
// rest from the event loop, so that the windows repaint while thousands of objects get their items;
// each map is redrawn after the first slice and after the last. When the synchroniser goes its maps are
// emptied in one pass each as well, so it goes before whatever the maps' items live on.
class Synchronizer : public QObject
{
    Q_OBJECT

public:
    // What the synchroniser needs of a map; SynchronizedMap implements it for one object class.
    class Map
    {
    public:
        virtual ~Map() = default;
        // True when the map took the object.
        virtual bool addObject(AbstractPersistentObject *object) = 0;
        // The number of entries removed for the object at that address.
        virtual int removeObject(const QObject *object) = 0;
        // True when the map held any entry.
        virtual bool clearObjects() = 0;
        virtual void objectKeyChanged(AbstractPersistentObject *object, const QString &key) = 0;
        // The synchroniser finished a pass over the map.
        virtual void refresh(bool force) = 0;
        // A slice of a refill ended and the event loop runs before the next: the map ends what it keeps
        // open for a pass, without redrawing.
        virtual void sliceEnded() {}
    };

    // The model yields its objects in AbstractPersistentObjectsModel::ObjectRole of column 0; not owned.
    explicit Synchronizer(QAbstractItemModel *model, QObject *parent = nullptr);
    ~Synchronizer() override;

    // Fills the map at once and keeps it filled.
    void adoptMap(const std::shared_ptr<Map> &map);
    // Refills every map, in slices when there are many objects.
    void resync();
    void resyncMap(Map &map);
    // True while a refill waits for its next slice.
    bool isRefilling() const;

    AbstractPersistentObject *getObjForRow(int row) const;

private:
    void onObjectAdded(const QModelIndex &parent, int first, int last);
    void onAboutToReset();
    // changed: the map lost entries before; it is redrawn either way when its entries changed.
    void resyncMap(Map &map, bool changed);
    void connectObject(AbstractPersistentObject *object);
    void onObjectDestroyed(QObject *object);
    void onObjectChanged(const QString &key);
    void refillSlice();

    struct Refill;

    QAbstractItemModel *m_model;
    QVector<std::shared_ptr<Map>> m_maps;
    // The maps emptied before the current reset, which its resync redraws.
    QVector<Map *> m_clearedByReset;
    std::unique_ptr<Refill> m_refill;
    QTimer *m_nextSlice;
};

} // namespace Qel
