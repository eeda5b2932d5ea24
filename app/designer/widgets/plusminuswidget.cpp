/*
 * Puts two flat icon buttons side by side, minus first, and passes their clicks on as the widget's
 * own signals, so that an owner connects to the widget and not to the buttons. Disabling a button
 * through its setter silences its signal too, since a disabled QPushButton emits no clicked.
 */
#include "app/designer/widgets/plusminuswidget.h"

#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {

QPushButton *flatButton(const char *objectName, const char *iconName, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setFlat(true);
    button->setIcon(ZanGui::GlobalStyleParams::instance()->icon(QLatin1String(iconName), Zan::IconColourScheme::Button));
    return button;
}

} // namespace

PlusMinusWidget::PlusMinusWidget(QWidget *parent)
    : QWidget(parent)
    , m_minusButton(flatButton("minusButton", "minus32", this))
    , m_plusButton(flatButton("plusButton", "plus32", this))
{
    setObjectName(QStringLiteral("PlusMinusWidget"));
    setWindowTitle(QStringLiteral("Form"));
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_minusButton);
    layout->addWidget(m_plusButton);
    // Only a starting size, 58 by 24 design pixels put through the scaler; a layout that takes the
    // widget in sets its own.
    resize(ZanGui::Scaler().size(QSize(58, 24)));
    connect(m_plusButton, &QPushButton::clicked, this, &PlusMinusWidget::plusClicked);
    connect(m_minusButton, &QPushButton::clicked, this, &PlusMinusWidget::minusClicked);
}

void PlusMinusWidget::setPlusEnabled(bool enabled)
{
    m_plusButton->setEnabled(enabled);
}

void PlusMinusWidget::setMinusEnabled(bool enabled)
{
    m_minusButton->setEnabled(enabled);
}
