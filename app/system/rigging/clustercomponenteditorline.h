/*
 * Declares a row that holds its proxy alone and hands out its widgets and connector as plain
 * pointers, which callers must not keep beyond the row's life.
 */
#pragma once

#include "app/system/rigging/clustercomponenteditor.h"
#include "qel/scenario/riggabledeviceobject.h"

#include <memory>

class QComboBox;
class QLineEdit;

// One element of a cluster: its type name (read-only), filter setting and gain.
class ClusterComponentEditor::ClusterComponentEditorLine
{
public:
    ClusterComponentEditorLine(ClusterComponentEditor *editor,
                               std::unique_ptr<Qel::RiggableDeviceObject::ComponentProxy> proxy);
    ~ClusterComponentEditorLine();
    // The destructor disposes of the connector and the container, so a copy would dispose of both
    // a second time.
    ClusterComponentEditorLine(const ClusterComponentEditorLine &) = delete;
    ClusterComponentEditorLine &operator=(const ClusterComponentEditorLine &) = delete;

    void updateFilterSelection();
    void updateGainBoxVisibility();

    QWidget *container() const { return m_container; }
    WidgetModelConnector *connector() const { return m_connector; }
    QDoubleSpinBox *gainBox() const { return m_gainBox; }
    QComboBox *filterCombo() const { return m_filterCombo; }
    QLineEdit *typeText() const { return m_typeText; }

private:
    ClusterComponentEditor *m_editor;
    // Created without a parent, like the other two fields; the container's layout gives it one.
    QDoubleSpinBox *m_gainBox;
    QComboBox *m_filterCombo;
    std::unique_ptr<Qel::RiggableDeviceObject::ComponentProxy> m_proxy;
    QWidget *m_container;
    WidgetModelConnector *m_connector;
    QLineEdit *m_typeText;
};
