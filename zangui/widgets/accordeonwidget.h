/*
 * Declares a column of foldable sections, in which the accordion holds the layout and the stretch
 * factors while each section holds its button and calls back when toggled.
 */
#pragma once

#include <QHash>
#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace ZanGui {

class AccordeonWidgetItem;

// Sections under title buttons; folded sections give their space to the open ones.
class AccordeonWidget : public QWidget
{
    Q_OBJECT
public:
    explicit AccordeonWidget(QWidget *parent = nullptr);

    void addWidget(QWidget *widget, const QString &title, int stretch = 0);
    void setWidgetOpen(QWidget *widget, bool open);
    void restoreOriginalStretchFactor(QWidget *section);
    void removeStretchFactor(QWidget *section);

private:
    QVBoxLayout *m_layout;
    // Keyed by section, not content, so setWidgetOpen has to search. Folding leaves the entry in
    // place, which is how reopening finds the stretch again.
    QHash<QWidget *, int> m_stretch;
};

class AccordeonWidgetItem : public QWidget
{
    Q_OBJECT
public:
    AccordeonWidgetItem(QWidget *widget, const QString &title, AccordeonWidget *accordion);

    void setOpen(bool open);
    QPushButton *titleButton() const { return m_button; }
    QWidget *content() const { return m_content; }

private:
    QPushButton *m_button;
    QWidget *m_content;
    AccordeonWidget *m_accordion;
};

} // namespace ZanGui
