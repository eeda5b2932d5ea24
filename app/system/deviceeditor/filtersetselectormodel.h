#pragma once

// The filtersets of a loudspeaker system's description, for the combo box bound to Qel::CalcField::Filterset:
// the user role gives the id written there.

#include "qel/speakers/filtersetdescription.h"

#include <QAbstractListModel>
#include <QVector>

namespace Qel {
class SpeakerSystemDescription;
}

class FiltersetSelectorModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit FiltersetSelectorModel(QObject *parent = nullptr);

    // Lists the description's filtersets that have an id.
    void setSpeakerSystem(const Qel::SpeakerSystemDescription &description);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QVector<Qel::FiltersetDescription> m_filtersets;
};
