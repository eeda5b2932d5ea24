#pragma once

#include "zan/device/presetinfolist.h"
#include "zan/devices/abstractrequest.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QSharedPointer>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

class QAction;

namespace Zan {
class DPreset;
class Device;
class DeviceConfigRepo;
class PresetListSyncer;
} // namespace Zan

namespace Qel {

class AbstractSyncManager;
class UserPresetMimeData;

// The user presets stored on one connected device, as a table: recall, rename, reorder (by menu or
// drag), delete, store the device's state as a new preset, and copy presets from another device of
// the same kind or from the scenario library. Every change goes to the device as a request; the rows
// are rebuilt only when the device's preset list has been read again. Failures come as HTML reports.
class UserPresetListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { ColName = 0, ColBase = 1, ColState = 2, ColMenu = 3, NColumns };
    // The widget kit's cell kind, cell values and context actions roles.
    enum Role { EditorTypeRole = 512, ValueListRole = 513, ContextActionsRole = 517 };
    enum Action { Recall = 0, RecallSeparator = 1, MoveUp = 2, MoveDown = 3, Rename = 4, DeleteSeparator = 5, Delete = 6 };

    struct RowData
    {
        RowData(Zan::PresetInfoList::Index index, QString name, QString baseName,
                Zan::PresetInfoList::CompatibilityState compatState);
        QList<QAction *> actionList() const;
        bool isIncompatible() const { return compatState == 2; }

        Zan::PresetInfoList::Index index;
        QString name;
        QString baseName;
        // Shared by the copies of a row; each action goes on the event loop after its last copy.
        QVector<QSharedPointer<QAction>> actions;
        Zan::PresetInfoList::CompatibilityState compatState = 0;
    };

    UserPresetListModel(AbstractSyncManager *manager, const Zan::DeviceConfigRepo *repo, QObject *parent = nullptr);
    ~UserPresetListModel() override;

    // Makes the device manager build this model for its devices.
    static void installAsDeviceManagerModel();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void revert() override;

    void updateRowDatas();
    bool isCopySupported() const;
    bool isRenameSupported() const;
    bool isReady() const;
    // Shows a row for naming a new preset after the last one; its index in the name column.
    QModelIndex startInsertion();
    void endInsertion();
    bool refersToInsertion(const QModelIndex &index) const;
    // The number of preset rows when no row has the index.
    int rowByIdx(const Zan::PresetInfoList::Index &index) const;
    QList<QAction *> actionsForRow(int row) const;
    // What the device is doing for this model; empty when idle.
    QString busyText() const { return m_busyText; }

    void onMoveUpTriggered(const Zan::PresetInfoList::Index &index);
    void onMoveDownTriggered(const Zan::PresetInfoList::Index &index);
    void submitCurrentAsNewPreset(const QString &name);
    void submitRenameIdx(const Zan::PresetInfoList::Index &index, const QString &name);
    void swapDevicePresets(int rowA, int rowB);
    bool moveUpmdToRow(const UserPresetMimeData *data, int row);
    bool copyUpmdToThisDevice(const UserPresetMimeData *data);
    Zan::AbstractRequest *prepareAndSubmit(const Zan::DPreset *preset);
    Zan::AbstractRequest *prepareAndSubmitRaw(QVector<QByteArray> blocks, bool userFlag, const QString &name);
    void registerCopyToDeviceRequest(Zan::AbstractRequest *request);
    void abortCopy();
    void reportFailure(const QString &what, Zan::AbstractRequest::FailureReason reason, const Zan::DeviceError &error,
                       const Zan::Device *device);
    void anounceBusy(const QString &text);
    void anounceFinished();

signals:
    void startedSending(const QString &busyText);
    void finishedSending();
    void failedSending(const QString &report);
    void presetRenameRequested(const Zan::PresetInfoList::Index &index);

private:
    void addRow(const Zan::PresetInfoList::Index &index, const QString &name, const QString &baseName,
                Zan::PresetInfoList::CompatibilityState compatState);
    void updateActionStates();
    void recall(const Zan::PresetInfoList::Index &index, const QString &name);
    void erase(const Zan::PresetInfoList::Index &index, const QString &name);
    // Announces the busy text and follows the request's report: success runs onSuccess, failure reports under the title.
    void follow(Zan::AbstractRequest *request, const QString &busyText, const QString &failureTitle,
                std::function<void()> onSuccess);
    void track(Zan::AbstractRequest *request, const QString &failureTitle, std::function<void()> onSuccess);
    // The position bytes of the rows, in order; empty (after the report) when a row's user flag does
    // not match the device's preset structure.
    std::optional<QList<int>> checkedOrder(const QVector<int> &rowOrder);
    void sendReorder(const QList<int> &order, const QString &busyText);
    // The name a copied preset goes under: free among the device's presets and those already sent
    // in the same copy.
    QString nameForCopy(const QString &name);
    void removeCopyRequest(Zan::AbstractRequest *request);
    void reportReorderInconsistency(const Zan::PresetInfoList::Index &index);

    Zan::PresetListSyncer *m_syncer;
    AbstractSyncManager *m_manager;
    QVector<RowData> m_rows;
    const Zan::DeviceConfigRepo *m_repo;
    QVector<QPointer<Zan::AbstractRequest>> m_copyRequests;
    QString m_busyText;
    bool m_inserting = false;
    // The names given to presets sent in the running copy.
    QStringList m_namesSentInCopy;
};

} // namespace Qel
