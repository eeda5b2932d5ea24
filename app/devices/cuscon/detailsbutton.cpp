/*
 * Wraps a checkable push button and passes its toggled signal on as its own; without a global
 * style the button simply gets no icon.
 */
#include "app/devices/cuscon/detailsbutton.h"

#include "zangui/style/globalstyleparams.h"

#include <QHBoxLayout>
#include <QPushButton>

DetailsButton::DetailsButton(QWidget *parent)
    : ZanGui::PlotControl(ZanGui::PlotControl::BottomRight, parent), m_button(new QPushButton(tr("Details"), this))
{
    m_button->setCheckable(true);
    if (auto *style = ZanGui::GlobalStyleParams::instance())
        m_button->setIcon(style->icon(QStringLiteral("chevronright32"), Zan::IconColourScheme::Button,
                                      QStringLiteral("chevronleft32")));
    // Puts the icon to the right of the text.
    m_button->setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    connect(m_button, &QPushButton::toggled, this, &DetailsButton::toggled);
    // Fits the widget to its filled layout before place() runs.
    adjustSize();
    place();
}

bool DetailsButton::isChecked() const
{
    return m_button->isChecked();
}
