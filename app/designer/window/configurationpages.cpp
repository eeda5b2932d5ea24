#include "app/designer/window/configurationpages.h"

#include "app/designer/document/presetmanager.h"
#include "app/designer/pages/basicconfigurationwidget.h"
#include "app/designer/pages/crossoverconfigurationwidget.h"
#include "app/designer/pages/eqconfigurationwidget.h"
#include "app/designer/pages/inputconfigurationwidget.h"
#include "app/designer/pages/limiterconfigurationwidget.h"
#include "app/designer/pages/presetoverviewwidget.h"
#include "app/designer/pages/resourceoverviewwidget.h"
#include "qel/project/dbmanager.h"

#include <array>

namespace {

class ConfigurationPages : public DesignerPages
{
public:
    ConfigurationPages(PresetManager *manager, ProjectManagementUI *projects, QWidget *parent)
        : DesignerPages(parent)
    {
        // In the window's order of making: the limiter page first, listed last; each page is
        // initialised in tab order (initPages).
        m_limiter = new LimiterConfigurationWidget(manager, parent);
        m_eq = new EqConfigurationWidget(manager, parent);
        m_crossover = new CrossoverConfigurationWidget(manager, parent);
        m_inputs = new InputConfigurationWidget(manager, parent);
        m_speakers = new BasicConfigurationWidget(manager, parent);
        m_pages = {m_inputs, m_speakers, m_crossover, m_eq, m_limiter};
        m_presetOverview = new PresetOverviewWidget(manager, manager->dbManager()->projectSettings(), projects, parent);
        m_resources = new ResourceOverviewWidget(manager, parent);
        m_resources->setTitle(tr("Preset Status"));

        for (int p = 0; p < PageCount; ++p)
            connect(m_pages[std::size_t(p)], &AbstractConfigurationWidget::currentOutputTabChanged, this,
                    [this, p](int index) { emit currentOutputTabChanged(Page(p), index); });
        connect(m_eq, &EqConfigurationWidget::currentInputChanged, this, [this] { emit currentInputChanged(Eq); });
        connect(m_crossover, &CrossoverConfigurationWidget::currentInputChanged, this,
                [this] { emit currentInputChanged(Crossover); });
    }

    QWidget *page(Page page) const override { return m_pages[std::size_t(page)]; }
    QString title(Page page) const override { return m_pages[std::size_t(page)]->title(); }
    int currentOutputTab(Page page) const override { return m_pages[std::size_t(page)]->currentOutputTab(); }
    void goToOutput(Page page, int output) override { m_pages[std::size_t(page)]->goToOutput(output); }
    int currentInput(Page page) const override
    {
        return page == Eq ? m_eq->currentInput() : page == Crossover ? m_crossover->currentInput() : -1;
    }
    void setEqCurrentInput(int input) override { m_eq->setCurrentInput(input); }
    QWidget *presetOverview() const override { return m_presetOverview; }
    QWidget *resourceOverview() const override { return m_resources; }
    void updateResourceValues() override { m_resources->updateValues(); }
    void initPages() override
    {
        for (AbstractConfigurationWidget *page : m_pages)
            page->init();
    }

private:
    InputConfigurationWidget *m_inputs;
    BasicConfigurationWidget *m_speakers;
    CrossoverConfigurationWidget *m_crossover;
    EqConfigurationWidget *m_eq;
    LimiterConfigurationWidget *m_limiter;
    std::array<AbstractConfigurationWidget *, PageCount> m_pages;
    PresetOverviewWidget *m_presetOverview;
    ResourceOverviewWidget *m_resources;
};

} // namespace

DesignerPages *makeConfigurationPages(PresetManager *manager, ProjectManagementUI *projects, QWidget *parent)
{
    return new ConfigurationPages(manager, projects, parent);
}
