/*
 * Shows a colour as a swatch on a push button and lets the user replace it through the colour
 * dialog. Values set by code and colours picked by the user both pass through setColour, which
 * stores and draws but emits nothing; only a confirmed pick emits valueChanged.
 */
#include "zangui/editors/colourbutton.h"

#include "zangui/scaling/scaler.h"
#include "zangui/scaling/widgethelpers.h"

#include <QColorDialog>
#include <QDynamicPropertyChangeEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace ZanGui {

const QSize ColourButton::IconSize(23, 23);

ColourButton::ColourButton(QWidget *parent)
    : ZanGui::AbstractPresetValueEditor(parent)
    , m_button(new QPushButton(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    m_button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_button, &QPushButton::clicked, this, &ColourButton::letUserPickColour);
}

ColourButton::~ColourButton() = default;

void ColourButton::setButtonText(const QString &text)
{
    m_button->setText(text);
}

void ColourButton::setDialogText(const QString &text)
{
    m_dialogTitle = text;
}

void ColourButton::setValue(const QVariant &value)
{
    // Text that names no colour still converts, but to an invalid QColor, just like a value that
    // cannot convert.
    setColour(value.canConvert<QColor>() ? value.value<QColor>() : QColor());
}

void ColourButton::setColour(const QColor &colour)
{
    m_colour = colour;
    const QSize chip = Scaler(this).size(IconSize);
    QPixmap swatch(chip);
    swatch.fill(colour);
    m_button->setIconSize(chip);
    m_button->setIcon(QIcon(swatch));
}

double ColourButton::numericalValue() const
{
    return 1.0;
}

void ColourButton::letUserPickColour()
{
    const QColor picked = QColorDialog::getColor(m_colour, this, m_dialogTitle);
    // A cancelled dialog returns an invalid colour, so the old one stays and nothing is emitted.
    if (!picked.isValid())
        return;
    setColour(picked);
    emit valueChanged(picked);
}

bool ColourButton::event(QEvent *e)
{
    if (e->type() == QEvent::DynamicPropertyChange) {
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent *>(e)->propertyName();
        // The event arrives after the property has changed, so property() reads the new value; for
        // a removed property it is an invalid QVariant, which removes it from the button too.
        m_button->setProperty(name.constData(), property(name.constData()));
        ZanGui::forceStyleUpdate(m_button);
    }
    return ZanGui::AbstractPresetValueEditor::event(e);
}

} // namespace ZanGui
