#pragma once

#include <memory>
#include <QList>
#include <QWidget>

class QAction;
class ScenarioRowBinding;
class QLineEdit;
class QModelIndex;
class QPlainTextEdit;
class QTableView;

namespace ZanGui {
class RowWiseHoverTableView;
}

namespace Qel {
class DeviceObject;
class ListenerObject;
class Scenario;
class ScenarioDbManager;
} // namespace Qel

// The scenario pane: the scenario's title and description, its audience and its devices with the menus
// that add them, and the way to the scenario properties. Edits go straight into the scenario row.
class ScenarioEditor : public QWidget
{
    Q_OBJECT

public:
    ScenarioEditor(Qel::ScenarioDbManager *manager, const QList<QAction *> &listenerAddActions,
                   const QList<QAction *> &deviceAddActions, QAction *propertiesAction, QWidget *parent = nullptr);
    ~ScenarioEditor() override;

    void updateUiFromDb();
    void onScenarioValueChanged(const QString &key);
    void onNameBoxEdited(const QString &text);
    void onDescriptionBoxEdited();
    void onDeviceViewDoubleClicked(const QModelIndex &index);
    void onListenerViewDoubleClicked(const QModelIndex &index);

signals:
    void deviceDoubleClicked(Qel::DeviceObject *device);
    void listenerDoubleClicked(Qel::ListenerObject *listener);

private:
    std::unique_ptr<ScenarioRowBinding> m_binding;
    QLineEdit *m_nameEdit;
    QPlainTextEdit *m_descriptionEdit;
    QTableView *m_listenerTable;
    ZanGui::RowWiseHoverTableView *m_devicesTable;
};
