#pragma once

// Spin boxes that read a typed number beyond their range as the range's end. Plain Qt boxes drop the
// keystroke that leaves the range, so "-90" typed into a box that ends at -80 becomes -9.

#include <QDoubleSpinBox>
#include <QSpinBox>

namespace ZanGui {

class ClampingSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;

    QValidator::State validate(QString &text, int &pos) const override;
    void fixup(QString &text) const override;
};

class ClampingDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    using QDoubleSpinBox::QDoubleSpinBox;

    QValidator::State validate(QString &text, int &pos) const override;
    void fixup(QString &text) const override;
};

} // namespace ZanGui
