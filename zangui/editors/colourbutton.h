#pragma once

#include "zangui/editors/abstractpresetvalueeditor.h"

#include <QColor>
#include <QSize>

class QPushButton;

namespace ZanGui {

// A colour value: a push button showing the colour as a square icon; a click opens the colour dialog.
class ColourButton : public ZanGui::AbstractPresetValueEditor
{
    Q_OBJECT

public:
    static const QSize IconSize;

    explicit ColourButton(QWidget *parent = nullptr);
    ~ColourButton() override;

    void setButtonText(const QString &text);
    void setDialogText(const QString &text);
    // A colour, or anything that converts to one (a name); otherwise the colour becomes invalid.
    void setValue(const QVariant &value) override;
    void setColour(const QColor &colour);
    QColor colour() const { return m_colour; }
    // Colours have no number; the connector reads 1.
    double numericalValue() const override;
    void letUserPickColour();

protected:
    // Style properties set on the editor ("dirty", "isRangeViolated") go on to the visible button.
    bool event(QEvent *e) override;

private:
    QPushButton *m_button;
    QColor m_colour;
    QString m_dialogTitle;
};

} // namespace ZanGui
