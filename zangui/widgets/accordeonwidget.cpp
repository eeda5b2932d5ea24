/*
 * Stacks titled sections in a column and shifts the stretch between them as they fold. addWidget
 * wraps a widget in an item and records its stretch; a click or setOpen then toggles the item's
 * button, whose handler shows or hides the content and has the accordion restore or clear that
 * stretch.
 */
#include "zangui/widgets/accordeonwidget.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace ZanGui {

AccordeonWidget::AccordeonWidget(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 7, 0, 0);
    m_layout->setSpacing(7);
    m_layout->addStretch();
}

void AccordeonWidget::addWidget(QWidget *widget, const QString &title, int stretch)
{
    auto *section = new AccordeonWidgetItem(widget, title, this);
    m_stretch.insert(section, stretch);
    // Inserts before the trailing stretch: with two sections count() is 3, so the third goes in at
    // 2.
    m_layout->insertWidget(m_layout->count() - 1, section, stretch);
}

void AccordeonWidget::setWidgetOpen(QWidget *widget, bool open)
{
    for (auto it = m_stretch.cbegin(); it != m_stretch.cend(); ++it) {
        // The cast holds because addWidget alone inserts keys, and they are items.
        auto *section = static_cast<AccordeonWidgetItem *>(it.key());
        if (section->content() == widget) {
            section->setOpen(open);
            return;
        }
    }
}

void AccordeonWidget::restoreOriginalStretchFactor(QWidget *section)
{
    m_layout->setStretchFactor(section, m_stretch.value(section, 0));
}

void AccordeonWidget::removeStretchFactor(QWidget *section)
{
    m_layout->setStretchFactor(section, 0);
}

AccordeonWidgetItem::AccordeonWidgetItem(QWidget *widget, const QString &title, AccordeonWidget *accordion)
    : QWidget(accordion), m_button(new QPushButton(title, this)), m_content(widget), m_accordion(accordion)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_button);
    layout->addWidget(widget);
    m_button->setCheckable(true);
    // Checked before connecting, so the handler does not run before addWidget has recorded the
    // section.
    m_button->setChecked(true);
    connect(m_button, &QPushButton::toggled, this, [this](bool open) {
        m_content->setVisible(open);
        if (open)
            m_accordion->restoreOriginalStretchFactor(this);
        else
            m_accordion->removeStretchFactor(this);
    });
}

void AccordeonWidgetItem::setOpen(bool open)
{
    m_button->setChecked(open);
}

} // namespace ZanGui
