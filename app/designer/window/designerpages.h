#pragma once

#include <QObject>

#include <functional>

class PresetManager;
class ProjectManagementUI;
class QWidget;

// The configuration pages and the project panels that come with them, as the designer window uses them:
// the window places the widgets and routes the selection, the pages do the rest. The pages' own classes
// plug in through a DesignerPagesFactory, so that the window builds and is tested without them.
class DesignerPages : public QObject
{
    Q_OBJECT

public:
    // The tab order.
    enum Page { Inputs = 0, Speakers = 1, Crossover = 2, Eq = 3, Limiter = 4 };
    static constexpr int PageCount = 5;

    using QObject::QObject;

    // Built; the window takes them over as its tabs, then has them initialised.
    virtual QWidget *page(Page page) const = 0;
    virtual QString title(Page page) const = 0;
    virtual int currentOutputTab(Page page) const = 0;
    virtual void goToOutput(Page page, int output) = 0;
    // The input the crossover or the EQ page works on.
    virtual int currentInput(Page page) const = 0;
    virtual void setEqCurrentInput(int input) = 0;

    // The preset list of the "Project" box and the "Preset Status" box.
    virtual QWidget *presetOverview() const = 0;
    virtual QWidget *resourceOverview() const = 0;
    virtual void updateResourceValues() = 0;
    // Fills the pages from the document once they stand in the window's tabs: their contents are then
    // made where they stay, and polished once rather than again when moved into the styled window. The
    // shown page is filled now, whole; the others may follow in later turns of the loop, or when first
    // shown or asked for, and pagesFilled() tells when the last one is.
    virtual void initPages(Page shown) { Q_UNUSED(shown) }
    virtual bool arePagesFilled() const { return true; }

signals:
    void pagesFilled();
    void currentOutputTabChanged(DesignerPages::Page page, int index);
    // The crossover or the EQ page's input changed.
    void currentInputChanged(DesignerPages::Page page);
};

// Makes the pages for the window's document; parent is the window.
using DesignerPagesFactory = std::function<DesignerPages *(PresetManager *manager, ProjectManagementUI *projects,
                                                          QWidget *parent)>;
