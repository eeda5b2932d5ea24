#pragma once

#include "qel/speakers/clustersetupdescription.h"
#include "qel/speakers/framedescription.h"

#include <QAbstractListModel>
#include <QVector>

#include <variant>

namespace Qel {
class SpeakerLibrary;
class SpeakerSystemDescription;
} // namespace Qel

// The ways one loudspeaker system of the library can be set up, for a combo box: the hanging and
// standing frames a rigged system allows, or the complete cluster setups of any other. Display: the
// name; Qt::UserRole: the frame's component id or the setup id, both as text. Rows are copies.
class SystemSetupListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    SystemSetupListModel(const Qel::SpeakerLibrary *library, QObject *parent = nullptr);
    ~SystemSetupListModel() override;

    // Replaces every row in one reset.
    void setSpeakerSystem(const Qel::SpeakerSystemDescription &system);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    using Row = std::variant<Qel::FrameDescription, Qel::ClusterSetupDescription>;

    const Qel::SpeakerLibrary *m_library;
    QVector<Row> m_rows;
};
