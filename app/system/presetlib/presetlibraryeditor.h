#pragma once

// The scenario's own preset library as a pane: a search field, the table of its presets (presets of a
// device dropped on it are downloaded into the library) and a text that describes the selection.

#include <QVector>
#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTextBrowser;

namespace ZanGui {
class ExtendedBusyAnimation;
class UserPresetTableView;
} // namespace ZanGui

namespace Qel {
class DeviceSpecObject;
class FilterModelPresetSearch;
class LocalPresetLibraryGlobalModel;
class PresetObject;
class ScenarioDbManager;
class SystemConnectedDevicesModel;
class UserPresetLocalNameValidator;
} // namespace Qel

class PresetLibraryEditor : public QWidget
{
    Q_OBJECT
public:
    // Neither is owned; both outlive the pane.
    PresetLibraryEditor(Qel::ScenarioDbManager *manager, Qel::SystemConnectedDevicesModel *devices,
                        QWidget *parent = nullptr);
    ~PresetLibraryEditor() override;

    void updateDetailDisplay();
    // The device library group is not offered in this pane: it stays hidden.
    void updateReadOnlyGroupVisibility();
    void openReadOnlyUploadDialog();
    void openReadOnlyUploadExamine();

    QString summaryTextLib() const;
    QString summaryTextPreset(const Qel::PresetObject *preset) const;
    QString summaryTextMultiPreset(const QVector<Qel::PresetObject *> &presets) const;
    QString buildRiggingInfo(const Qel::DeviceSpecObject *spec) const;

    Qel::LocalPresetLibraryGlobalModel *libraryModel() const { return m_library; }
    Qel::FilterModelPresetSearch *searchModel() const { return m_search; }

private:
    void onRenameRequested(const Qel::PresetObject *preset);
    void onDownloadFailed(const QString &html);
    void onSourceIdentificationFailed();

    ZanGui::ExtendedBusyAnimation *m_busy;
    Qel::ScenarioDbManager *m_manager;
    Qel::SystemConnectedDevicesModel *m_devices;
    Qel::UserPresetLocalNameValidator *m_validator;
    Qel::LocalPresetLibraryGlobalModel *m_library;
    Qel::FilterModelPresetSearch *m_search;

    QLineEdit *m_searchEdit;
    ZanGui::UserPresetTableView *m_table;
    QTextBrowser *m_detail;
    QGroupBox *m_readOnlyGroup;
    QPushButton *m_uploadButton;
    QPushButton *m_examineButton;
};
