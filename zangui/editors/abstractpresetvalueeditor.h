#pragma once

#include <QVariant>
#include <QWidget>

namespace ZanGui {

// A compound editor of one preset value (delay, voltage, colour) that a UiPresetConnector binds
// like a spin box. Values are in preset units.
class AbstractPresetValueEditor : public QWidget
{
    Q_OBJECT

public:
    explicit AbstractPresetValueEditor(QWidget *parent = nullptr);
    ~AbstractPresetValueEditor() override;

    // Shows a preset value.
    virtual void setValue(const QVariant &value) = 0;
    // The preset's range; ignored unless the editor has one.
    virtual void setRange(double min, double max);
    virtual double numericalValue() const = 0;

signals:
    // The user changed the value.
    void valueChanged(const QVariant &value);
};

} // namespace ZanGui
