/*
 * Walks the add-channel wizard through its pages with a fake catalogue and a lent preset, and
 * checks what it prepares and what it writes back. The wizard works on a copy, reached through
 * workingCopy(); cancelling leaves the lent preset byte for byte the same, while finishing pushes
 * the result once. The mode decides the start: a new channel with defaults, an existing channel to
 * replace, or a prototype to copy from. Most steps follow one path: show the wizard, choose a
 * preset in the finder, go on to the routing page, then accept, reject or go back. Channel indexes
 * in the copy can differ from those in the lent preset, because unused channels are dropped from
 * it.
 */
#include "app/devices/krel/addchannelwizardkep.h"
#include "app/devices/krel/inputmixwidget.h"
#include "app/devices/krel/outputconfigurationmodel.h"
#include "app/devices/krel/outputconfigurationwidget.h"
#include "app/devices/krel/wizardpagepreset.h"
#include "app/devices/krel/wizardpagerouting.h"
#include "app/devices/krel/xoverpresetfinder.h"
#include "app/devices/krel/xoverpresetfinderlib.h"

#include "support/app/fakefacade.h"
#include "fakepresetprovider.h"
#include "krelpresets.h"
#include "support/app/apptest.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zangui/style/globalstyleparams.h"
#include "zan/preset/treetags.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

using KrelCon::AddChannelWizardBase;
using namespace KrelTest;

namespace {

// The base with the uploads it is asked for recorded.
class RecordingWizard : public AddChannelWizardBase
{
public:
    RecordingWizard(std::unique_ptr<Qel::PresetProvider> provider, const Qel::SpPrSel::Mode &mode,
                    std::shared_ptr<FakeFacade> facade)
        : AddChannelWizardBase(std::move(provider), facade->xpilModel(), nullptr)
    {
        // Called from this body and not from a base constructor, so virtual calls made during
        // init() reach the overrides below. The facade is moved only here, after the base
        // initialiser has used it; the other way round that pointer would be null.
        init(new KrelCon::XoverPresetFinderLib(std::move(facade)), mode);
    }

    QStringList uploads;

protected:
    bool isXpmdDropSupported() const override { return false; }
    bool isFileDropSupported(const QString &) const override { return false; }
    void onFileDropped(const QString &) override {}
    void onXpmdDropped(const Qel::XoverPresetMimeData *) override {}
    // Records the request as "definition/id" in place of an upload, so the library preset of these
    // tests appears as "acme.lib/0".
    void uploadSpeakerPresetsIfNeeded(const DsdId::IdType<DsdId::DsdPhantom> &definition, int presetId) override
    {
        uploads << QStringLiteral("%1/%2").arg(definition.toString()).arg(presetId);
    }
};

class AddChannelWizardTest : public AppTest
{
protected:
    AddChannelWizardTest()
    {
        // "Main" takes outputs 0 and 1 as a two-way channel. Outputs 2 and 3 stay free and the
        // inputs 1 to 3 unused, which the expected addresses below build on.
        setChannel(lent.get(), 0, QStringLiteral("Main"), 2);
        setOutput(lent.get(), 0, 0, 0);
        setOutput(lent.get(), 1, 0, 1);
        // The fake presets get the sample rate of the lent preset, so the two agree.
        const quint8 rate = Zan::TreeItemAddressHelper::readSamplerateEnum(lent.get());
        facade->setPresets({FakeFacade::preset(QStringLiteral("mock.sys1"), QStringLiteral("Box"),
                                               QStringLiteral("Ways2"), 2, 20, rate),
                            FakeFacade::preset(QStringLiteral("mock.sys1"), QStringLiteral("Box"),
                                               QStringLiteral("Ways1"), 1, 21, rate)});
        // Library presets are kept apart from the ones above because choosing one leads to an
        // upload, while choosing one of the others does not.
        facade->setLibraryPresets(QStringLiteral("acme.lib"), {FakeFacade::preset(QStringLiteral("acme.lib"),
                                                                                  QStringLiteral("Far"),
                                                                                  QStringLiteral("Long"), 1, 22, rate)});
    }

    // The provider holds bare pointers to the lent preset and the record, so both must outlive the
    // wizard. A test that replaces the lent preset may do so only after the wizard made from it is
    // gone.
    std::unique_ptr<RecordingWizard> wizard(const Qel::SpPrSel::Mode &mode)
    {
        return std::make_unique<RecordingWizard>(std::make_unique<FakePresetProvider>(lent.get(), &record), mode,
                                                 facade);
    }

    // Gives the lent preset as the bytes of its saved file, so that one comparison covers the
    // whole saved state.
    QByteArray lentFile()
    {
        const QString name = folder().filePath(QStringLiteral("lent.xml"));
        lent->saveFile(name);
        QFile file(name);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // The tests look presets up by lower-case ids: "Box" and "Ways1" of the fixture are found as
    // "box" and "ways1".
    static FakeFacade::FullId id(const char *line, const char *speaker, const char *preset)
    {
        return {FakeFacade::ProductLineId(QLatin1String(line)), FakeFacade::ComponentId(QLatin1String(speaker)),
                FakeFacade::PresetId(QLatin1String(preset))};
    }

    std::unique_ptr<Zan::DPreset> lent = emptyKrelPreset();
    FakePresetProvider::Record record;
    std::shared_ptr<FakeFacade> facade = std::make_shared<FakeFacade>();
};

} // namespace

TEST_F(AddChannelWizardTest, DefaultModeAddsAChannelWithThreeBandsAndNoInput)
{
    const auto w = wizard(Qel::SpPrSel::ModeDefault{});
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Add Channel..."));
    EXPECT_EQ(w->button(QWizard::FinishButton)->text(), QStringLiteral("Create Channel"));
    EXPECT_EQ(w->button(QWizard::NextButton)->text(), QStringLiteral("Next"));
    // The three unused channels went; the new one comes after "Main".
    EXPECT_EQ(w->channelAddr(), at(QStringLiteral("/device/input[1]")));
    const Zan::DPreset *working = w->workingCopy();
    // Of the four inputs, "Main" remains and the new channel is added, which makes two.
    EXPECT_EQ(working->nChildren(at(QStringLiteral("/device")), Zan::InputTag), 2);
    const Zan::TreeItem *channel = working->itemForAddress(w->channelAddr());
    const QList<Zan::TreeItem *> bands = channel->childrenByXmlTag(Zan::EqTag);
    ASSERT_EQ(bands.size(), 3);
    // The bands must come in this order, from low to high, and each must already be active.
    const double frequencies[] = {200, 1000, 5000};
    for (int b = 0; b < 3; ++b) {
        EXPECT_DOUBLE_EQ(bands.at(b)->childData(Zan::FrequencyTag, 0).toDouble(), frequencies[b]);
        EXPECT_TRUE(bands.at(b)->childData(Zan::ActiveTag, 0).toBool());
    }
    EXPECT_EQ(channel->childData(Zan::InputTypeTag, 0).toInt(), 16);
    // No speaker preset has been chosen yet, so the user cannot go on from the first page.
    EXPECT_FALSE(w->presetPage()->isComplete());
}

TEST_F(AddChannelWizardTest, FinishingWritesTheChannelInOneStepAndUploadsOnlyLibraryPresets)
{
    // The first preset is one of the facade's ordinary ones and needs no upload; the second comes
    // from the library and must be requested exactly once.
    const struct
    {
        FakeFacade::FullId preset;
        QStringList uploads;
    } cases[] = {{id("mock.sys1", "box", "ways1"), {}},
                 {id("acme.lib", "far", "long"), {QStringLiteral("acme.lib/0")}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::get<2>(c.preset).toString().toStdString());
        // The previous case wrote a channel into the lent preset, so each one starts afresh. The
        // earlier wizard was destroyed at the end of its pass, so nothing points to the preset
        // being replaced.
        lent = emptyKrelPreset();
        setChannel(lent.get(), 0, QStringLiteral("Main"), 2);
        setOutput(lent.get(), 0, 0, 0);
        setOutput(lent.get(), 1, 0, 1);
        record = {};
        const auto w = wizard(Qel::SpPrSel::ModeDefault{});
        // QWizard has no current page until it is shown, so next() needs this first.
        w->show();
        w->presetPage()->finder()->setCurrentId(c.preset);
        ASSERT_TRUE(w->presetPage()->isComplete());
        w->next();
        KrelCon::WizardPageRouting *routing = w->routingPage();
        ASSERT_EQ(w->currentPage(), routing);
        // A one-way preset goes to the first free output.
        EXPECT_TRUE(routing->isComplete());
        EXPECT_TRUE(routing->nameEdit()->text().startsWith(QStringLiteral("My ")));
        EXPECT_EQ(lentFile().isEmpty(), false);
        w->accept();
        EXPECT_EQ(w->result(), QDialog::Accepted);
        // Channel, routing and speaker preset arrive in one push, so no half-made channel is ever
        // handed over in between.
        EXPECT_EQ(record.pushes, 1);
        EXPECT_EQ(w->uploads, c.uploads);
        // The address changes on finishing: the new channel was input 1 in the working copy and is
        // input 2 in the lent preset. Callers have to read it again after accept().
        EXPECT_EQ(w->channelAddr(), at(QStringLiteral("/device/input[2]")));
        // The pair is channel and way: output 2, the first one "Main" leaves free, plays way 0 of
        // channel 2.
        EXPECT_EQ(outputSource(lent.get(), 2), qMakePair(2, 0));
        EXPECT_EQ(lent->readValue(at(QStringLiteral("/device/input[2]/speaker-preset-ref/preset-id"))).toString(),
                  std::get<2>(c.preset).toString());
    }
}

TEST_F(AddChannelWizardTest, CancelLeavesTheLentPresetAsItWas)
{
    const QByteArray before = lentFile();
    {
        // The inner block destroys the wizard before the comparison, so a write made on closing
        // would be noticed as well.
        const auto w = wizard(Qel::SpPrSel::ModeDefault{});
        w->show();
        w->presetPage()->finder()->setCurrentId(id("mock.sys1", "box", "ways1"));
        w->next();
        // By now a preset is chosen, the routing page has its defaults and the name is edited, so
        // there is something that must not leak into the lent preset.
        w->routingPage()->nameEdit()->setText(QStringLiteral("Changed"));
        w->reject();
    }
    EXPECT_EQ(lentFile(), before);
    EXPECT_EQ(record.pushes, 0);
}

TEST_F(AddChannelWizardTest, RoutingPageDefaultsFollowEachChoiceAndCommitReorders)
{
    const auto w = wizard(Qel::SpPrSel::ModeDefault{});
    w->show();
    w->presetPage()->finder()->setCurrentId(id("mock.sys1", "box", "ways1"));
    w->next();
    KrelCon::WizardPageRouting *routing = w->routingPage();
    // The default name is "My " and the product line in capitals, so mock.sys1 gives "My
    // MOCK.SYS1".
    EXPECT_EQ(routing->nameEdit()->text(), QStringLiteral("My MOCK.SYS1"));
    EXPECT_EQ(routing->presetNameLabel()->text(), QStringLiteral("Box (Ways1)"));
    EXPECT_EQ(w->workingCopy()->readValue(w->channelAddr().child(Zan::ColourTag)).value<QColor>().rgba(),
              ZanGui::GlobalStyleParams::instance()->getColour(1).rgba());

    // A renamed channel shows in both grids at once.
    routing->nameEdit()->setText(QStringLiteral("Delay line"));
    // The copy is handed out as const; casting that away lets the test write the name into the
    // preset directly, and the grid header must follow at once.
    const_cast<Zan::DPreset *>(w->workingCopy())
        ->writeValue(w->channelAddr().child(Zan::NameTag), QStringLiteral("Delay line"), true);
    EXPECT_EQ(routing->outputConfiguration()->model()->headerData(1, Qt::Vertical, Qt::DisplayRole).toString(),
              QStringLiteral("Delay line"));

    // Back, another preset, in again: the defaults are written anew.
    w->back();
    const_cast<Zan::DPreset *>(w->workingCopy())
        ->writeValue(w->channelAddr().child(Zan::NameTag), QStringLiteral("Unseen"), true);
    EXPECT_EQ(routing->outputConfiguration()->model()->headerData(1, Qt::Vertical, Qt::DisplayRole).toString(),
              QStringLiteral("Delay line")); // the page no longer follows
    w->presetPage()->finder()->setCurrentId(id("acme.lib", "far", "long"));
    w->next();
    // The product line's default replaces both the typed "Delay line" and the "Unseen" written
    // while the page was left.
    EXPECT_EQ(routing->nameEdit()->text(), QStringLiteral("My ACME.LIB"));
    EXPECT_EQ(routing->presetNameLabel()->text(), QStringLiteral("Far (Long)"));

    // The new channel onto the first output, "Main" behind it: commit gives the new channel index 0.
    KrelCon::OutputConfigurationModel *outputs = routing->outputConfiguration()->model();
    // Rows are channels and columns are outputs. "Main" is taken off column 0 before row 1 is set
    // there, and each channel gives up its old cell before it gets the new one.
    outputs->setData(outputs->index(0, 0), false, Qt::EditRole);
    outputs->setData(outputs->index(0, 2), true, Qt::EditRole);
    outputs->setData(outputs->index(1, 3), false, Qt::EditRole);
    outputs->setData(outputs->index(1, 0), true, Qt::EditRole);
    ASSERT_TRUE(routing->isComplete());
    // The order of the outputs decides the order of the channels, so the address from before
    // commit() no longer names the new channel.
    EXPECT_EQ(routing->commit(), at(QStringLiteral("/device/input[0]")));
}

TEST_F(AddChannelWizardTest, ReplaceModeKeepsNameAndPreselectsThePreset)
{
    // "Main" gets the two-way preset while the target below uses the one-way preset, so the
    // preselected id reveals which channel it was read from.
    lent->writeValue(at(QStringLiteral("/device/input[0]/speaker-preset-ref/preset-id")), QStringLiteral("ways2"), true);
    // Channel 1 plays nothing: it stays as the target all the same.
    setChannel(lent.get(), 1, QStringLiteral("Spare"), 1);
    const auto w = wizard(Qel::SpPrSel::ModeReplace{at(QStringLiteral("/device/input[1]"))});
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Set Speaker on \"Spare\"..."));
    EXPECT_EQ(w->button(QWizard::FinishButton)->text(), QStringLiteral("Finish"));
    EXPECT_EQ(w->channelAddr(), at(QStringLiteral("/device/input[1]")));
    EXPECT_TRUE(w->presetPage()->isComplete());
    EXPECT_EQ(w->presetPage()->finder()->currentId(), id("mock.sys1", "box", "ways1"));
    w->show();
    w->next();
    // The existing name is kept; the default mode would have put a "My ..." name here.
    EXPECT_EQ(w->routingPage()->nameEdit()->text(), QStringLiteral("Spare"));
}

TEST_F(AddChannelWizardTest, PrototypeModeCopiesTheChannelsSettings)
{
    // The mode carries a bare pointer to the prototype, which therefore has to be declared before
    // the wizard and outlive it.
    const auto prototype = emptyKrelPreset();
    setChannel(prototype.get(), 2, QStringLiteral("Model"), 1, QColor(10, 200, 30));
    prototype->writeValue(at(QStringLiteral("/device/input[2]/gain")), -6.0, true);
    prototype->writeValue(at(QStringLiteral("/device/input[2]/phase-inversion")), true, true);
    // Two bands, where a new channel gets three by default, so the count tells copied settings
    // from defaults.
    prototype->setNChildren(at(QStringLiteral("/device/input[2]")), Zan::EqTag, 2);
    const auto w = wizard(Qel::SpPrSel::ModePrototype{prototype.get(), at(QStringLiteral("/device/input[2]"))});
    const Zan::DPreset *working = w->workingCopy();
    // Asked of the wizard, since the copy need not sit at the prototype's index 2.
    const Zan::TIAddr channel = w->channelAddr();
    EXPECT_EQ(working->readValue(channel.child(Zan::NameTag)).toString(), QStringLiteral("Model"));
    EXPECT_EQ(working->readValue(channel.child(Zan::ColourTag)).value<QColor>(), QColor(10, 200, 30));
    EXPECT_DOUBLE_EQ(working->readValue(channel.child(Zan::GainTag)).toDouble(), -6.0);
    EXPECT_TRUE(working->readValue(channel.child(Zan::PhaseInversionTag)).toBool());
    EXPECT_EQ(working->nChildren(channel, Zan::EqTag), 2);
    EXPECT_EQ(w->presetPage()->finder()->currentId(), id("mock.sys1", "box", "ways1"));
    w->show();
    w->next();
    EXPECT_EQ(w->routingPage()->nameEdit()->text(), QStringLiteral("Model")); // no defaults outside default mode
}

TEST_F(AddChannelWizardTest, FullPresetIsRefusedWithABox)
{
    // Four one-way channels on the four outputs: none is stripped.
    for (int c = 0; c < 4; ++c) {
        setChannel(lent.get(), c, QStringLiteral("C%1").arg(c), 1);
        setOutput(lent.get(), c, c, 0);
    }
    // Guards the premise: if the device item still accepted an input, the wizard would have no
    // reason to refuse.
    ASSERT_FALSE(lent->deviceItem()->mayAdd(Zan::InputTag));
    // Queued before the wizard is built, because the box already appears during construction.
    prompter.answer(QStringLiteral("OK"));
    const auto w = wizard(Qel::SpPrSel::ModeDefault{});
    // Construction yields an object even when the wizard refuses, so the refusal has to be read
    // from this flag.
    EXPECT_TRUE(w->isRefused());
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.first().text, QStringLiteral("Every logical channel of this amplifier is in use."));
}

TEST_F(AddChannelWizardTest, NothingCanBeDroppedOnTheSystemDesignWizard)
{
    // Uses the real wizard class, because the recording one above turns down drops through its own
    // overrides and would prove nothing here.
    KrelCon::AddChannelWizardKep w(std::make_unique<FakePresetProvider>(lent.get(), &record), Qel::SpPrSel::ModeDefault{},
                                   facade);
    // The event refers to this object without owning it, so it has to live until the event has
    // been delivered.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(folder().filePath(QStringLiteral("x.cvsd")))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Delivery through sendEvent() is synchronous, so the accepted state can be read right after
    // it.
    QCoreApplication::sendEvent(&w, &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(AddChannelWizardTest, ACatalogueResetReturnsToThePresetPage)
{
    const auto w = wizard(Qel::SpPrSel::ModeDefault{});
    w->show();
    w->presetPage()->finder()->setCurrentId(id("mock.sys1", "box", "ways1"));
    w->next();
    ASSERT_EQ(w->currentPage(), w->routingPage());
    // The new list still contains the chosen preset, so the way back is caused by the reset itself
    // and not by the choice having vanished.
    facade->setPresets({FakeFacade::preset(QStringLiteral("mock.sys1"), QStringLiteral("Box"), QStringLiteral("Ways1"), 1, 21,
                                           Zan::TreeItemAddressHelper::readSamplerateEnum(lent.get()))});
    // No events are processed in between, so the page must already have changed when setPresets()
    // returns.
    EXPECT_EQ(w->currentPage(), w->presetPage());
}
