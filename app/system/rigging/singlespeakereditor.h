#pragma once

#include "qel/scenario/riggabledeviceobject.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QComboBox;
class QDoubleSpinBox;
class WidgetModelConnector;

// A system of one speaker element without rigging: which of the allowed components it is, its
// filter setting and tilt, and the system's weight.
class SingleSpeakerEditor : public QWidget
{
    Q_OBJECT

public:
    explicit SingleSpeakerEditor(QWidget *parent = nullptr);
    ~SingleSpeakerEditor() override;

    void setObject(Qel::RiggableDeviceObject *object);
    void updateTypeSelection();
    void updateFilterSelection();

    QComboBox *typeCombo() const { return m_typeCombo; }
    QComboBox *filterCombo() const { return m_filterCombo; }
    QDoubleSpinBox *weightBox() const { return m_weightBox; }
    QDoubleSpinBox *tiltBox() const { return m_tiltBox; }

private:
    QComboBox *m_typeCombo;
    QComboBox *m_filterCombo;
    QDoubleSpinBox *m_weightBox;
    QDoubleSpinBox *m_tiltBox;
    QPointer<Qel::RiggableDeviceObject> m_object;
    std::unique_ptr<Qel::RiggableDeviceObject::ComponentProxy> m_proxy;
    WidgetModelConnector *m_systemConnector;
    WidgetModelConnector *m_componentConnector;
};
