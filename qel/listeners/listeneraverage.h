#pragma once

#include "qel/listeners/listenerobject.h"

#include <QPair>
#include <QVector>

namespace Qel {

// An averaging group: weighted members (positions and areas, never groups) in "listener_object_average";
// its samples are theirs, each member scaled by its share of the total weight.
class ListenerAverage : public ListenerObject
{
    Q_OBJECT

public:
    ListenerAverage(ListenerObjectsModel *model, const QSqlRecord &record);

    // The stored fields of a member line.
    static FieldTable memberFields();

    // Each member line: the model's object of that id (null when no row has it) and the weight.
    QVector<QPair<ListenerObject *, double>> members() const;
    QPair<ListenerObject *, double> member(int n) const;
    QVector<int> memberIds() const;
    int nMembers() const;
    // Groups are refused with a warning: a group holds positions and areas only.
    void addMember(const ListenerObject *object, double weight);
    void removeMember(int n);
    void setMember(int n, ListenerObject *object);
    void setMemberWeight(int n, double weight);
    // Drops the cached member lines when the removed object was a member.
    void notifyObjRemoved(const ListenerObject *object);
    void removeAvgLinesInternal();

    WeightedSamples weightedPositionSamples(double resolution) const override;
    QVector<QSqlRecord> geometryRecords() const override;
    QRectF boundingRect() const override;
    QIcon icon() const override;
    bool hasSamples() const override;

public slots:
    void onObjChanged(int row, const QString &key);

protected:
    // Operations of the persistent-object base.
    QStringList m2mFieldNames(const QString &relation) const override;
    QSqlQuery selectM2m(const QString &relation) const override;
    void save() override;
    void removeFromDb() override;
    // Refuses, with a warning, a group as a member and an unusable weight through the generic keys.
    void clean(const QString &key, QVariant &value) override;

private:
    // The member lines; lines naming a group are dropped with a warning, and a stored weight that is
    // negative or not finite is taken as 0 with a warning (the next save writes that).
    QVector<QSqlRecord> memberRecords() const;
    // True when the id is that of a group of the model, this one included.
    bool namesGroup(int id) const;
    static bool refusedAsMember(const ListenerObject *object);
    // An unusable value of a member's weight key becomes the stored one, with a warning.
    void refuseUnusableWeight(const QString &key, QVariant &value) const;
};

} // namespace Qel
