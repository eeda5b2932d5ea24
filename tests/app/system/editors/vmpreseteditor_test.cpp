// The virtual-matrix editors: levels of a channel from the simulation, the Add EQ button at the model's
// limit, and the tool box of outputs with its rebuilds (outputs, names, transitions) and page icons.

#include "app/common/appstyleconfig.h"
#include "app/system/editors/virtualmatrixchanneleditor.h"
#include "app/system/editors/vmpreseteditor.h"

#include "qel/autoeq/autoeqobject.h"
#include "qel/autoeq/autoeqsmodel.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/scenario/virtualmatrixobject.h"
#include "qel/simulation/simulation.h"
#include "zan/futures/futurehelpers.h"
#include "zangui/models/dynamiceqtablemodel.h"
#include "zangui/panel/voltageeditor.h"

#include "subsystemscenario.h"
#include "support/app/apptest.h"
#include "support/persistentobjectaccess.h"
#include "support/waitfor.h"
#include "zan/preset/treetags.h"

#include <QDoubleSpinBox>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolBox>

#include <memory>
#include <optional>

namespace {

using Levels = QVector<std::optional<double>>;

// Gives each test a scenario with subsystems and a simulation whose system builder hands back the
// levels stored in the fixture. A test sets levels through simulate() and then reads the widgets
// of the editor made by makeChannel() or makeEditor().
class VmEditorTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Before any icon is asked for: the style keeps what it answered without its icons.
        AppStyleConfig::initAndBuildStylesheet(nullptr);
        manager = makeScenarioWithSubsystems();
        simulation = new Qel::Simulation(manager.get(), manager.get());
        autoEqs()->init(simulation);
        // The builder reads analog and digital when it is called, not when it is installed, so a
        // later rebuild sees what simulate() stored. The ready future means no worker is needed.
        simulation->setSystemBuilder([this] {
            Qel::Simulation::ExtendedSystem built;
            built.analogInputLevels = analog;
            built.digitalInputLevels = digital;
            return AsyncFuture::makeReadyFuture(built);
        });
        simulation->setActive(true);
    }
    void TearDown() override
    {
        // The editors go before the manager, since they were given its simulation and objects.
        channel.reset();
        editor.reset();
        manager->forceSaveAllPendingChanges();
        manager.reset();
        AppTest::TearDown();
    }

    Qel::VirtualMatrixObject *matrix() const { return manager->part<Qel::DevicesModel>()->virtualMatrix(); }
    Qel::AutoEqsModel *autoEqs() const { return manager->part<Qel::AutoEqsModel>(); }
    // Counts from zero: output(1) is the address written /device[0]/output[1].
    static Zan::TIAddr output(int n) { return Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, n}; }

    // Rebuilds the simulated system with these levels and waits until it is in.
    void simulate(Levels analogDbV, Levels digitalDbFs)
    {
        analog = std::move(analogDbV);
        digital = std::move(digitalDbFs);
        // The spy must exist before the trigger, or a signal sent during the call itself would be
        // missed.
        QSignalSpy built(simulation, &Qel::AudioSystemStatus::audioSystemChanged);
        simulation->triggerRebuildAudioSystem();
        // A failed ASSERT leaves only this function; the calling test is marked failed but runs
        // on.
        ASSERT_TRUE(waitFor([&] { return built.count() > 0; }));
    }

    VirtualMatrixChannelEditor &makeChannel(int n = 0)
    {
        channel = std::make_unique<VirtualMatrixChannelEditor>();
        channel->init(simulation);
        channel->setChannel(matrix(), output(n));
        return *channel;
    }
    // Searches the whole widget tree and gives null unless both the object name and the type
    // match.
    template <class T>
    T *part(const char *name) const
    {
        return channel->findChild<T *>(QLatin1String(name));
    }

    // No object is set yet, so a test can attach its spy before the first setObject().
    VmPresetEditor &makeEditor()
    {
        editor = std::make_unique<VmPresetEditor>();
        editor->init(simulation, manager.get());
        return *editor;
    }
    // The box in the layout; replaced ones may still wait for their deletion.
    QToolBox *box() const { return qobject_cast<QToolBox *>(editor->layout()->itemAt(0)->widget()); }
    // Asks box() anew on each call, because a rebuild may have put another tool box in the layout.
    QStringList titles() const
    {
        QStringList t;
        for (int i = 0; i < box()->count(); ++i)
            t << box()->itemText(i);
        return t;
    }

    Qel::ScenarioDbManager::Ptr manager{nullptr, nullptr};
    Qel::Simulation *simulation = nullptr;
    Levels analog, digital;
    // Declared after the manager: members are destroyed in reverse order, so the editors would go
    // first even without the resets in TearDown().
    std::unique_ptr<VirtualMatrixChannelEditor> channel;
    std::unique_ptr<VmPresetEditor> editor;
};

TEST_F(VmEditorTest, TheChannelShowsTheLevelsOfItsSystemInput)
{
    struct Case
    {
        const char *name;
        std::optional<double> analogDbV;
        std::optional<double> digitalDbFs;
        // Selects the expected page of the stack; when true, volts is not compared.
        bool noSignal;
        double volts;
        QString digitalText;
    };
    // Volts are 10^(dBV/20): 20 dBV gives 10 V, 0 dBV gives 1 V and -6 dBV about 0.501 V. The
    // digital text has one decimal, so -12.34 reads -12.3; 3.0 is held at 0.0, and -1500 reads the
    // same as no level.
    const Case cases[] = {
        {"no signal", std::nullopt, std::nullopt, true, 0.0, QStringLiteral("Off")},
        {"20 dBV", 20.0, -12.34, false, 10.0, QStringLiteral("-12.3 dBFS")},
        {"0 dBV, digital below the box", 0.0, -1500.0, false, 1.0, QStringLiteral("Off")},
        {"digital above full scale", -6.0, 3.0, false, 0.5, QStringLiteral("0.0 dBFS")},
    };
    // One editor serves all cases, so each one also checks the change from the state before it,
    // such as leaving the page without a voltage.
    makeChannel(1);
    for (const Case &c : cases) {
        // Output 1 reads input 1; input 0 carries another level that must not show.
        simulate({-40.0, c.analogDbV}, {-50.0, c.digitalDbFs});
        auto *stack = part<QStackedWidget>("voltageStack");
        EXPECT_EQ(stack->currentWidget()->objectName(),
                  c.noSignal ? QStringLiteral("noVoltageDisplay") : QStringLiteral("systemVoltageDisplay"))
            << c.name;
        if (!c.noSignal) {
            // The tolerance covers the rounded expectation: -6 dBV is 0.5012 V, 0.0012 away from
            // 0.5.
            EXPECT_NEAR(part<ZanGui::VoltageEditor>("systemVoltageDisplay")->numericalValue(), c.volts, 0.006) << c.name;
        }
        EXPECT_EQ(part<QDoubleSpinBox>("digitalSignalBox")->text(), c.digitalText) << c.name;
    }
    EXPECT_TRUE(part<ZanGui::VoltageEditor>("systemVoltageDisplay")->voltsBox()->isReadOnly());
}

TEST_F(VmEditorTest, AddEqStopsAtTheModelsLimitAndComesBackAfterARemoval)
{
    makeChannel();
    ZanGui::DynamicEqTableModel *model = channel->currentEqModel();
    auto *add = part<QPushButton>("addEqButton");
    ASSERT_TRUE(add->isEnabled());
    int clicks = 0;
    // The cap ends the loop if the button never turns off; the assertion after it then reports
    // that case.
    while (add->isEnabled() && clicks < 100) {
        add->click();
        ++clicks;
    }
    ASSERT_FALSE(add->isEnabled()) << "still enabled after 100 EQs";
    // Equality shows that the table began empty and that each click added one row.
    EXPECT_EQ(model->rowCount(), clicks);
    EXPECT_FALSE(model->mayAddElement());
    // The row is removed through the model alone, so the button has to follow the model's own
    // signals.
    ASSERT_TRUE(model->removeRows(0, 1));
    EXPECT_TRUE(add->isEnabled());
}

TEST_F(VmEditorTest, TheSameChannelAgainLeavesTheTableAlone)
{
    makeChannel();
    QSignalSpy resets(channel->currentEqModel(), &QAbstractItemModel::modelReset);
    channel->setChannel(matrix(), output(0));
    EXPECT_EQ(resets.count(), 0);
    // Brings the output 1 that is selected next. Resets caused by the addition itself are cleared
    // before counting.
    autoEqs()->addDefaultEq();
    resets.clear();
    channel->setChannel(matrix(), output(1));
    // The spy still watches the model fetched at the start, so the reset shows that this model was
    // reused for the new address.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(channel->currentEqModel()->address(), output(1));
}

TEST_F(VmEditorTest, OnePagePerOutputTitledByItsSubsystem)
{
    makeEditor();
    QSignalSpy changed(editor.get(), &VmPresetEditor::currentEqChanged);
    editor->setObject(matrix());
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(box()->count(), 1);
    const QString first = autoEqs()->autoEqObject(0)->name();
    EXPECT_EQ(titles(), QStringList{first});
    EXPECT_EQ(editor->currentEqModel()->address(), output(0));

    // A new subsystem brings its output; renaming it retitles its page.
    autoEqs()->addDefaultEq();
    ASSERT_EQ(box()->count(), 2);
    Qel::writeText(*autoEqs()->autoEqObject(1), QStringLiteral("name"), QStringLiteral("Delay towers"));
    EXPECT_EQ(titles(), (QStringList{first, QStringLiteral("Delay towers")}));

    // An object already edited changes nothing.
    changed.clear();
    editor->setObject(matrix());
    EXPECT_EQ(changed.count(), 0);

    editor->setObject(nullptr);
    EXPECT_EQ(box()->count(), 0);
    EXPECT_EQ(editor->currentEqModel(), nullptr);
    // Emptying the box is not announced, although the current model has become null.
    EXPECT_EQ(changed.count(), 0);
    // Its preset no longer rebuilds the pages.
    autoEqs()->addDefaultEq();
    EXPECT_EQ(box()->count(), 0);
}

TEST_F(VmEditorTest, ATransitionPostponesTheRebuildToExactlyOne)
{
    makeEditor();
    editor->setObject(matrix());
    // A rebuild replaces the box, so an unchanged pointer means that none has happened.
    QToolBox *before = box();
    QSignalSpy changed(editor.get(), &VmPresetEditor::currentEqChanged);
    {
        Qel::ScenarioDbManager::TransitionLock lock(manager.get());
        autoEqs()->addDefaultEq();
        Qel::writeText(*autoEqs()->autoEqObject(0), QStringLiteral("name"), QStringLiteral("Main"));
        EXPECT_EQ(box(), before);
        EXPECT_EQ(changed.count(), 0);
    }
    // The lock's destructor ends the transition; the addition and the renaming together give one
    // rebuild.
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(box()->count(), 2);
    EXPECT_EQ(box()->itemText(0), QStringLiteral("Main"));

    // A transition without a request rebuilds nothing.
    changed.clear();
    {
        Qel::ScenarioDbManager::TransitionLock lock(manager.get());
    }
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(VmEditorTest, TheCurrentPageWearsTheUpChevron)
{
    // The scenario starts with one output, so two more make three pages.
    autoEqs()->addDefaultEq();
    autoEqs()->addDefaultEq();
    makeEditor();
    editor->setObject(matrix());
    ASSERT_EQ(box()->count(), 3);
    const auto keys = [this] {
        // QIcon has no equality operator; copies of one icon share their cache key, so equal keys
        // mean the same icon.
        QVector<qint64> k;
        for (int i = 0; i < box()->count(); ++i)
            k << box()->itemIcon(i).cacheKey();
        return k;
    };
    ASSERT_FALSE(box()->itemIcon(0).isNull());
    // Page 0 is current at first, so its key stands for the current page and that of page 1 for
    // the others.
    const qint64 up = keys().at(0), down = keys().at(1);
    EXPECT_NE(up, down);
    EXPECT_EQ(keys(), (QVector<qint64>{up, down, down}));

    QSignalSpy changed(editor.get(), &VmPresetEditor::currentEqChanged);
    box()->setCurrentIndex(2);
    // Holds only if the editor reuses its two icons; an icon loaded afresh would carry a new key.
    EXPECT_EQ(keys(), (QVector<qint64>{down, down, up}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(editor->currentEqModel()->address(), output(2));
}

} // namespace
