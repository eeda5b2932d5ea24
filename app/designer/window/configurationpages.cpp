#include "app/designer/window/configurationpages.h"

#include "app/designer/document/presetmanager.h"
#include "app/designer/pages/basicconfigurationwidget.h"
#include "app/designer/pages/crossoverconfigurationwidget.h"
#include "app/designer/pages/eqconfigurationwidget.h"
#include "app/designer/pages/inputconfigurationwidget.h"
#include "app/designer/pages/limiterconfigurationwidget.h"
#include "app/designer/pages/presetoverviewwidget.h"
#include "app/designer/pages/resourceoverviewwidget.h"
#include "app/logging.h"
#include "qel/project/dbmanager.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <array>

namespace {

class ConfigurationPages : public DesignerPages
{
public:
    ConfigurationPages(PresetManager *manager, ProjectManagementUI *projects, QWidget *parent)
        : DesignerPages(parent), m_manager(manager)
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

        for (int p = 0; p < PageCount; ++p) {
            connect(m_pages[std::size_t(p)], &AbstractConfigurationWidget::currentOutputTabChanged, this,
                    [this, p](int index) { emit currentOutputTabChanged(Page(p), index); });
            m_pages[std::size_t(p)]->installEventFilter(this);
        }
        connect(m_eq, &EqConfigurationWidget::currentInputChanged, this, [this] { emit currentInputChanged(Eq); });
        connect(m_crossover, &CrossoverConfigurationWidget::currentInputChanged, this,
                [this] { emit currentInputChanged(Crossover); });
    }

    QWidget *page(Page page) const override { return m_pages[std::size_t(page)]; }
    QString title(Page page) const override { return m_pages[std::size_t(page)]->title(); }
    int currentOutputTab(Page page) const override { return filled(page)->currentOutputTab(); }
    void goToOutput(Page page, int output) override { filled(page)->goToOutput(output); }
    int currentInput(Page page) const override
    {
        if (page != Eq && page != Crossover)
            return -1;
        filled(page);
        return page == Eq ? m_eq->currentInput() : m_crossover->currentInput();
    }
    void setEqCurrentInput(int input) override
    {
        filled(Eq);
        m_eq->setCurrentInput(input);
    }
    QWidget *presetOverview() const override { return m_presetOverview; }
    QWidget *resourceOverview() const override { return m_resources; }
    void updateResourceValues() override { m_resources->updateValues(); }

    // The shown page now; each hidden one in a turn of the loop of its own once the window is ready, so
    // that the window is ready at the cost of one page and stays answering while the others are made.
    void initPages(Page shown) override
    {
        m_filling = true;
        filled(shown);
        fillNextLater();
    }
    bool arePagesFilled() const override
    {
        return std::all_of(m_pages.begin(), m_pages.end(),
                           [](const AbstractConfigurationWidget *page) { return page->isInitialised(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A page shown before its turn came is filled before it paints.
        if (event->type() == QEvent::Show && m_filling) {
            for (int p = 0; p < PageCount; ++p) {
                if (watched == m_pages[std::size_t(p)])
                    filled(Page(p));
            }
        }
        return DesignerPages::eventFilter(watched, event);
    }

private:
    // The page, filled now if it was not yet (once the window fills its pages: before, it stays empty).
    AbstractConfigurationWidget *filled(Page page) const
    {
        AbstractConfigurationWidget *widget = m_pages[std::size_t(page)];
        if (m_filling && !widget->isInitialised()) {
            QElapsedTimer clock;
            clock.start();
            // Loading brings derived values of the preset up to date; no edit of the user's.
            m_manager->withViewsAdapting([widget] { widget->init(); });
            qCDebug(lcApp).noquote() << "Filled the designer page" << widget->title() << "in" << clock.elapsed() << "ms";
            if (arePagesFilled())
                emit const_cast<ConfigurationPages *>(this)->pagesFilled();
        }
        return widget;
    }
    void fillNextLater()
    {
        QTimer::singleShot(0, this, [this] {
            const auto next = std::find_if(m_pages.begin(), m_pages.end(), [](const AbstractConfigurationWidget *page) {
                return !page->isInitialised();
            });
            if (next == m_pages.end())
                return;
            filled(Page(next - m_pages.begin()));
            fillNextLater();
        });
    }

    PresetManager *m_manager;
    bool m_filling = false;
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
