#pragma once

#include "zan/device/dsdid.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QStringList>

namespace Qel {

class DevicesModel;
class DsdDescription;
class ProperSpeakerLibrary;
class SpeakerLibraryModel;

// The installed speaker definitions, one row each (the generic preset library left out), sorted by id
// in code-unit order: name, revision, systems, components, origin and an uninstall button that is
// enabled only for a user's definition the scenario does not use.
class DsdFilesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using Dsd = DsdId::IdType<DsdId::DsdPhantom>;

    enum Column { NameColumn = 0, RevisionColumn, SystemsColumn, ComponentsColumn, OriginColumn, UninstallColumn, NColumns };
    // The row's definition id as text, in every column.
    static constexpr int DsdIdRole = Qt::UserRole + 1;

    // Neither is owned; both outlive the model.
    DsdFilesModel(const SpeakerLibraryModel *speakerLibraryModel, DevicesModel *devicesModel, QObject *parent = nullptr);
    ~DsdFilesModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The empty description outside the rows.
    DsdDescription dsdDescription(int row) const;
    bool isFixture(int row) const;
    bool isInUse(int row) const;

public slots:
    void refresh();
    // The uninstall column depends on the scenario's devices: announced again when they change.
    void uninstallAvailabilityChanged();

private:
    Dsd idOfRow(int row) const;
    bool isUninstallable(int row) const;

    const ProperSpeakerLibrary *m_library;
    DevicesModel *m_devicesModel;
    QStringList m_headers;
    QList<Dsd> m_rows;
    QIcon m_userIcon;
    QIcon m_factoryIcon;
};

} // namespace Qel
