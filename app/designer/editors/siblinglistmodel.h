#pragma once

#include "app/designer/editors/eqeditor.h"

#include "zan/preset/tiaddr.h"

#include <QAbstractListModel>
#include <QVector>

namespace Zan {
class DPreset;
}

// The channels of the same kind as one channel (outputs of an output, inputs of an input), without it,
// as the targets of a copy of its EQs. A channel that could not hold the copied EQs beside the ones it
// keeps cannot be chosen.
class SiblingListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    SiblingListModel(const Zan::DPreset *preset, const Zan::TIAddr &addr, EqEditor::EqFilter filter,
                     QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // Qt::UserRole: the sibling's channel index.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    Zan::TIAddr addrForIndex(const QModelIndex &index) const;
    bool hasChannelEnoughFreeEqs(const QModelIndex &index) const;

    // The EQs below a channel item whose "is-special" (absent reads false) has that value.
    static int countEqs(const Zan::DPreset *preset, const Zan::TIAddr &channel, bool special);

private:
    const Zan::DPreset *m_preset;
    EqEditor::EqFilter m_filter;
    QVector<Zan::TIAddr> m_siblings;
    int m_neededEqs = 0;
};
