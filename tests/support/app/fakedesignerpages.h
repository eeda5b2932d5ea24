/*
 * Stands in for the designer's pages with plain labelled widgets and records what the window asks.
 * A test reads the public counters, lists and indices, and uses setOutputTab() to play a tab
 * change that the window hears through the signal. fakePagesFactory() hands such pages to the
 * window and passes their pointer back to the test.
 */
#pragma once

// Pages that only remember what the window asked of them: the window's tests need its routing, not the
// pages' contents.

#include "app/designer/window/designerpages.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QWidget>

class FakeDesignerPages : public DesignerPages
{
public:
    explicit FakeDesignerPages(QWidget *parent) : DesignerPages(parent)
    {
        for (int i = 0; i < PageCount; ++i) {
            // Owned by the parent widget, not by this object; m_pages only refers to them.
            auto *page = new QWidget(parent);
            (new QVBoxLayout(page))->addWidget(new QLabel(title(Page(i)), page), 0, Qt::AlignCenter);
            m_pages.append(page);
        }
        m_overview = new QWidget(parent);
        m_resources = new QGroupBox(parent);
    }

    QWidget *page(Page page) const override { return m_pages.at(page); }
    QString title(Page page) const override
    {
        // Needs one entry per Page value in enum order, since at() does not accept an index past
        // the end.
        static const QStringList titles{QStringLiteral("Inputs"), QStringLiteral("Speakers"), QStringLiteral("Crossover"),
                                        QStringLiteral("EQ / Gain"), QStringLiteral("Limiter")};
        return titles.at(page);
    }
    int currentOutputTab(Page page) const override { return outputTab[page]; }
    // Only noted: the current tab stays as it was and no signal follows.
    void goToOutput(Page page, int output) override { wentTo.append({page, output}); }
    int currentInput(Page page) const override { return page == Eq ? eqInput : crossoverInput; }
    void setEqCurrentInput(int input) override
    {
        // Stored before the signal, so a slot asking currentInput(Eq) already gets the new value.
        eqInput = input;
        emit currentInputChanged(Eq);
    }
    QWidget *presetOverview() const override { return m_overview; }
    QWidget *resourceOverview() const override { return m_resources; }
    void updateResourceValues() override { ++resourceUpdates; }

    void setOutputTab(Page page, int index)
    {
        outputTab[page] = index;
        emit currentOutputTabChanged(page, index);
    }

    int outputTab[PageCount] = {0, 0, 0, 0, 0};
    int eqInput = 0;
    int crossoverInput = 0;
    int resourceUpdates = 0;
    QList<QPair<Page, int>> wentTo;

private:
    QList<QWidget *> m_pages;
    QWidget *m_overview;
    QWidget *m_resources;
};

// The factory for the window; the last pages made are kept for the test.
inline DesignerPagesFactory fakePagesFactory(FakeDesignerPages **made)
{
    return [made](PresetManager *, ProjectManagementUI *, QWidget *parent) {
        // Each call replaces the pointer in made, which therefore has to outlive the factory.
        auto *pages = new FakeDesignerPages(parent);
        *made = pages;
        return pages;
    };
}
