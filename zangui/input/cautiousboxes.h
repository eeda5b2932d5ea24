#pragma once

#include "zangui/input/clampingboxes.h"

#include <QComboBox>

namespace ZanGui {

// Boxes in scrollable pages: the mouse wheel changes them only while they have focus, else the page scrolls.
// A typed number beyond the range is taken as the range's end.
class CautiousSpinBox : public ClampingSpinBox
{
    Q_OBJECT
public:
    explicit CautiousSpinBox(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
};

class CautiousDoubleSpinBox : public ClampingDoubleSpinBox
{
    Q_OBJECT
public:
    explicit CautiousDoubleSpinBox(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
};

class CautiousComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CautiousComboBox(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
};

// Shows the placeholder in italics while no item is current.
class PlaceholderComboBox : public CautiousComboBox
{
    Q_OBJECT
public:
    using CautiousComboBox::CautiousComboBox;
    QString placeholderText() const { return m_placeholderText; }
    void setPlaceholderText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_placeholderText;
};

} // namespace ZanGui
