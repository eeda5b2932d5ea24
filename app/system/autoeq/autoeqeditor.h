/*
 * Keeps one current subsystem behind a guarded pointer and declares the widgets, list models and
 * dialog that present it. Other code drives the panel through the public methods and slots and
 * hears back through two signals, one for the subsystem shown and one for a double-clicked device.
 * The speaker proxy holds a subsystem pointer of its own, so a change of subsystem has to reach
 * both the panel and the proxy.
 */
#pragma once

#include <QPointer>
#include <QSortFilterProxyModel>
#include <QWidget>

class QLabel;
class QListView;
class QPushButton;
class AutoEqDialog;
class AutoEqWarningListModel;
class ObjectEditorHeader;
class VirtualMatrixChannelEditor;
class WidgetModelConnector;

namespace Qel {
class AutoEqObject;
class AutoEqsModel;
class DeviceObject;
class DevicesModel;
class ScenarioDbManager;
class SystemConnectedDevicesModel;
} // namespace Qel

namespace ZanGui {
class CautiousComboBox;
class DynamicEqTableModel;
} // namespace ZanGui

// The system window's panel of the auto-EQ subsystems: picks one in a header and shows its speakers,
// its virtual-matrix channel, its source listener object and its warnings; opens the auto-EQ dialog.
class AutoEqEditor : public QWidget
{
    Q_OBJECT

public:
    // The loudspeaker systems that name the subsystem.
    class FilterSpeakersProxyModel : public QSortFilterProxyModel
    {
    public:
        explicit FilterSpeakersProxyModel(Qel::DevicesModel *devices, QObject *parent = nullptr);
        // Stores the pointer without filtering again, so a caller follows it with
        // invalidateFilter, which is protected in the base and made public here.
        void setAutoEq(const Qel::AutoEqObject *autoEq) { m_autoEq = autoEq; }
        using QSortFilterProxyModel::invalidateFilter;

    protected:
        bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

    private:
        Qel::DevicesModel *m_devices;
        QPointer<const Qel::AutoEqObject> m_autoEq;
    };

    AutoEqEditor(Qel::ScenarioDbManager *manager, const Qel::SystemConnectedDevicesModel *connectedDevices,
                 QWidget *parent = nullptr);
    ~AutoEqEditor() override;

    void selectObject(Qel::AutoEqObject *autoEq);
    ZanGui::DynamicEqTableModel *currentEq() const;
    QString currentEqName() const;
    void updateAssociatedSpeakers();
    // Null when no subsystem is current, and also once the current one has been deleted, because
    // m_autoEq is a QPointer.
    Qel::AutoEqObject *currentAutoEq() const { return m_autoEq.data(); }
    AutoEqDialog *dialog() const { return m_dialog; }

public slots:
    void showAutoEqDialogForObject(Qel::AutoEqObject *autoEq);
    void onObjectSelected(int row);
    void runApplyDialog();
    void onDeviceViewDoubleClicked(const QModelIndex &index);
    void updateUiStructure();
    void updateWarningListVisibility();

signals:
    void showingObject(Qel::AutoEqObject *autoEq);
    void deviceDoubleClicked(Qel::DeviceObject *device);

private:
    void buildForm();
    void onAutoEqChanged(const QString &key);

    ObjectEditorHeader *m_header = nullptr;
    QWidget *m_srcCurveWidget = nullptr;
    QLabel *m_headingSrc = nullptr;
    QListView *m_speakersList = nullptr;
    VirtualMatrixChannelEditor *m_vmChannelEditor = nullptr;
    ZanGui::CautiousComboBox *m_listenerObjectSelector = nullptr;
    QPushButton *m_applyAsIirButton = nullptr;
    QListView *m_warningList = nullptr;

    // The raw pointers from here on have no default, so the constructor must set them. Members are
    // initialised in declaration order: m_speakers may be built from m_manager, not the reverse.
    Qel::ScenarioDbManager *m_manager;
    Qel::AutoEqsModel *m_autoEqs;
    FilterSpeakersProxyModel *m_speakers;
    AutoEqWarningListModel *m_warnings;
    const Qel::SystemConnectedDevicesModel *m_connectedDevices;
    QPointer<Qel::AutoEqObject> m_autoEq;
    AutoEqDialog *m_dialog;
    WidgetModelConnector *m_connector;
    bool m_speakersUpdatePending = false;
    QVector<QMetaObject::Connection> m_autoEqConnections;
};
