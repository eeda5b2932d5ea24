#pragma once

#include "qel/scenario/riggabledeviceobject.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QWidget;
class RiggingSubEditor;
class WidgetModelConnector;

namespace Qel {
class SystemComponentGeometry;
}

// One element of the chain in the rigging editor: its type, filter setting and gain in one row, and
// its angle to the element before (the base element's own tilt). Owned by the editor.
class RiggingSubEditorLine
{
public:
    RiggingSubEditorLine(RiggingSubEditor *editor, RiggingSubEditorLine *previous,
                         std::unique_ptr<Qel::RiggableDeviceObject::ComponentProxy> proxy);
    ~RiggingSubEditorLine();
    RiggingSubEditorLine(const RiggingSubEditorLine &) = delete;
    RiggingSubEditorLine &operator=(const RiggingSubEditorLine &) = delete;

    void updateTypeSelection();
    void updateAngleSelection();
    void updateFilterSelection();
    void updateGainBoxVisibility();
    void updateTypeSelectorEnabled();

    void notifyThisTypeChanged();
    void notifyPreviousTypeChanged();
    void forceUpdateTypeSelector();

    Qel::SystemComponentGeometry currentGeometry() const;
    QList<QString> allowedNextComponentIds() const;
    // (angle in degrees, name) pairs allowed between this element and one of that geometry.
    QList<QPair<double, QString>> allowedAnglesTo(const Qel::SystemComponentGeometry &next) const;

    QWidget *typeContainer() const { return m_typeContainer; }
    QWidget *angleWidget() const { return m_angleWidget; }
    QComboBox *typeCombo() const { return m_typeCombo; }
    QComboBox *filterCombo() const { return m_filterCombo; }
    QDoubleSpinBox *gainBox() const { return m_gainBox; }

private:
    bool isBaseElement() const { return !m_previous; }

    RiggingSubEditor *m_editor;
    RiggingSubEditorLine *m_previous;
    std::unique_ptr<Qel::RiggableDeviceObject::ComponentProxy> m_proxy;
    QWidget *m_typeContainer;
    QWidget *m_angleWidget;
    WidgetModelConnector *m_connector;
    QComboBox *m_typeCombo;
    QDoubleSpinBox *m_gainBox;
    QComboBox *m_filterCombo;
};
