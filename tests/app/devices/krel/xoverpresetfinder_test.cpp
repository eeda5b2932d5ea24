/*
 * Checks the three-column preset finder in its library, file and device variants, the browser that
 * picks a variant, and the wizard page built on the finder. The columns for product line, speaker
 * and preset look into one model, and a single selection in one column opens the next. Most tests
 * feed the finder from a fake catalogue with known counts; the latency test writes a real
 * definition file instead. A finder is constructed, then init() is called, and only then is
 * anything selected.
 */
#include "app/devices/krel/dddbrowser.h"
#include "app/devices/krel/wizardpagepreset.h"
#include "app/devices/krel/xoverpresetfinderdevice.h"
#include "app/devices/krel/xoverpresetfinderfile.h"
#include "app/devices/krel/xoverpresetfinderlib.h"

#include "krelpresets.h"
#include "support/app/fakefacade.h"
#include "qel/project/xoverpresetmimedata.h"
#include "qel/project/xoverpresetlistsortedmodel.h"
#include "support/app/apptest.h"
#include "support/crossoverdefinition.h"
#include "support/dspdefinitionfile.h"
#include "support/projecttestsupport.h"
#include "qel/project/dbmanager.h"
#include "qel/speakers/dsddddfacadedddfile.h"
#include "qel/speakers/speakerlibrarymodel.h"

#include <QDir>
#include <QTemporaryDir>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QStackedWidget>

using KrelCon::XoverPresetFinder;
using namespace KrelTest;

namespace {

// The catalogue has two product lines: ACME.A with the speakers Top (two presets) and Sub (one),
// and ACME.B with Fill (one). The expected counts in the tests come from these four presets.
class XoverPresetFinderTest : public AppTest
{
protected:
    // Lets the tests write a plain connect(). The context object limits the life of the
    // connection: Qt drops it when that object is destroyed.
    template <class Sender, class Signal, class Slot>
    static void connect(Sender *sender, Signal signal, QObject *context, Slot slot)
    {
        QObject::connect(sender, signal, context, slot);
    }

    XoverPresetFinderTest()
    {
        // The number after the preset name is the count of ways, the next one the bank: 3 is a
        // user bank, the others hold factory presets. Only the last preset sets a sample rate
        // index, 3, which the filter test uses.
        facade->setPresets({
            FakeFacade::preset(QStringLiteral("acme.a"), QStringLiteral("Top"), QStringLiteral("Std"), 2, 20),
            FakeFacade::preset(QStringLiteral("acme.a"), QStringLiteral("Top"), QStringLiteral("Mine"), 2, 3),
            FakeFacade::preset(QStringLiteral("acme.a"), QStringLiteral("Sub"), QStringLiteral("Cardioid"), 1, 21),
            FakeFacade::preset(QStringLiteral("acme.b"), QStringLiteral("Fill"), QStringLiteral("Wide"), 1, 22, 3),
        });
    }

    // Searches only the direct children of parent, so a speaker needs its product line and a
    // preset its speaker. Product lines are found by their shown name, such as "ACME.A" for the id
    // acme.a. Gives an invalid index when nothing matches.
    static QModelIndex find(const QAbstractItemModel *model, const QString &name, const QModelIndex &parent = {})
    {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            if (index.data(Qel::XoverPresetListModel::NameRole).toString() == name)
                return index;
        }
        return {};
    }

    // Works through the selection model, as a click would. The default flags replace the
    // selection; passing Select alone adds to it.
    static void select(QListView *view, const QModelIndex &index,
                       QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect)
    {
        view->selectionModel()->select(index, flags);
    }

    // Ids are written in lower case, unlike the shown names: the speaker "Top" has the id top.
    static FakeFacade::FullId id(const char *line, const char *speaker, const char *preset)
    {
        return {FakeFacade::ProductLineId(QLatin1String(line)), FakeFacade::ComponentId(QLatin1String(speaker)),
                FakeFacade::PresetId(QLatin1String(preset))};
    }

    // Shared with the finders, so a later setPresets() changes the catalogue under a finder that
    // is already open.
    std::shared_ptr<FakeFacade> facade = std::make_shared<FakeFacade>();
};

QStackedWidget *stack(const XoverPresetFinder &finder, const char *name)
{
    return finder.findChild<QStackedWidget *>(QLatin1String(name));
}

} // namespace

TEST_F(XoverPresetFinderTest, StartsEmptyAndOpensTheColumnsOfASingleSelection)
{
    // No selection yet: the two dependent columns show their empty pages and the status label
    // stays hidden.
    KrelCon::XoverPresetFinderLib finder(facade);
    finder.init();
    EXPECT_EQ(finder.detailsHead()->text(), QStringLiteral("No preset selected"));
    EXPECT_TRUE(finder.detailsBody()->text().isEmpty());
    EXPECT_EQ(stack(finder, "speakerStack")->currentWidget()->objectName(), QStringLiteral("ssPageEmpty"));
    EXPECT_EQ(stack(finder, "presetStack")->currentWidget()->objectName(), QStringLiteral("psPageEmpty"));
    EXPECT_FALSE(finder.deviceStatusLabel()->isVisibleTo(&finder));

    QSignalSpy changed(&finder, &XoverPresetFinder::selectionChanged);
    const QModelIndex lineA = find(finder.model(), QStringLiteral("ACME.A"));
    ASSERT_TRUE(lineA.isValid());
    select(finder.productLineList(), lineA);
    // One selection gives one signal, although it also changes the next column and the details.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(stack(finder, "speakerStack")->currentWidget()->objectName(), QStringLiteral("ssPageList"));
    // The speaker column is the same model seen from the chosen product line, so an index found in
    // finder.model() can be selected in any of the three lists.
    EXPECT_EQ(finder.speakerList()->rootIndex(), lineA);
    EXPECT_EQ(finder.detailsHead()->text(), QStringLiteral("ACME.A"));
    // Counts speakers and not presets: ACME.A has three presets but only Top and Sub as speakers.
    EXPECT_EQ(finder.detailsBody()->text(), QStringLiteral("Product line with 2 speaker(s)"));

    const QModelIndex top = find(finder.model(), QStringLiteral("Top"), lineA);
    select(finder.speakerList(), top);
    EXPECT_EQ(stack(finder, "presetStack")->currentWidget()->objectName(), QStringLiteral("psPageList"));
    EXPECT_EQ(finder.detailsBody()->text(), QStringLiteral("2 preset(s) available for this speaker"));
    EXPECT_EQ(finder.currentId(), XoverPresetFinder::FullId()); // a speaker is no preset
    EXPECT_FALSE(finder.isOnePresetSelected());

    select(finder.presetList(), find(finder.model(), QStringLiteral("Std"), top));
    EXPECT_TRUE(finder.isOnePresetSelected());
    EXPECT_EQ(finder.currentId(), id("acme.a", "top", "std"));
    EXPECT_EQ(finder.detailsHead()->text(), QStringLiteral("Top (Std)"));
    // The 2 is the count of ways given for Top (Std) in the catalogue.
    EXPECT_TRUE(finder.detailsBody()->text().contains(QStringLiteral("<b>2 way(s):</b>")));
    EXPECT_TRUE(finder.detailsBody()->text().contains(QStringLiteral("<ol>")));

    // Another product line: the speaker and preset selections go, the preset column is empty again.
    select(finder.productLineList(), find(finder.model(), QStringLiteral("ACME.B")));
    // The old speaker lies under the other product line, so keeping it selected would leave
    // currentId() pointing to a preset that is no longer in view.
    EXPECT_FALSE(finder.speakerList()->selectionModel()->hasSelection());
    EXPECT_FALSE(finder.presetList()->selectionModel()->hasSelection());
    EXPECT_EQ(stack(finder, "presetStack")->currentWidget()->objectName(), QStringLiteral("psPageEmpty"));
}

TEST_F(XoverPresetFinderTest, SetCurrentIdSelectsDownToThePresetAndTellsOnce)
{
    KrelCon::XoverPresetFinderLib finder(facade);
    finder.init();
    QSignalSpy changed(&finder, &XoverPresetFinder::selectionChanged);
    finder.setCurrentId(id("acme.a", "sub", "cardioid"));
    // Three columns are selected on the way down, yet listeners hear of it once and never see a
    // half-made selection.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(finder.currentId(), id("acme.a", "sub", "cardioid"));
    EXPECT_TRUE(finder.productLineList()->selectionModel()->hasSelection());
    EXPECT_TRUE(finder.speakerList()->selectionModel()->hasSelection());
    EXPECT_EQ(finder.detailsHead()->text(), QStringLiteral("Sub (Cardioid)"));

    // An unknown id is no error: the whole selection is cleared, and that too is told once.
    finder.setCurrentId(id("acme.x", "none", "none"));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(finder.productLineList()->selectionModel()->hasSelection());
    EXPECT_EQ(finder.currentId(), XoverPresetFinder::FullId());
}

TEST_F(XoverPresetFinderTest, SeveralProductLinesCountTheirPresetsAndMayBeCopied)
{
    KrelCon::XoverPresetFinderFile finder(facade);
    finder.init();
    EXPECT_FALSE(finder.copyAction()->isEnabled());
    select(finder.productLineList(), find(finder.model(), QStringLiteral("ACME.A")));
    // Select without Clear keeps ACME.A selected, giving two product lines.
    select(finder.productLineList(), find(finder.model(), QStringLiteral("ACME.B")), QItemSelectionModel::Select);
    // Three presets in ACME.A and one in ACME.B make 4.
    EXPECT_EQ(finder.detailsHead()->text(), QStringLiteral("2 product line(s) selected\n(containing 4 preset(s))"));
    // With two lines selected there is no single parent whose speakers could be listed.
    EXPECT_EQ(stack(finder, "speakerStack")->currentWidget()->objectName(), QStringLiteral("ssPageEmpty"));
    EXPECT_TRUE(finder.copyAction()->isEnabled());
    EXPECT_EQ(finder.presetList()->selectionMode(), QAbstractItemView::ExtendedSelection);
    // Presets can be dragged out of a file but not dropped into it; the device finder below is the
    // other way round.
    EXPECT_EQ(finder.presetList()->dragDropMode(), QAbstractItemView::DragOnly);
}

// Goes through remove, the install status and paste. The finder itself changes nothing on a
// device: it only emits requests, which the test collects.
TEST_F(XoverPresetFinderTest, DeviceFinderRemovesOnlyUserPresetsAndShowsTheInstallStatus)
{
    KrelCon::XoverPresetFinderDevice finder(facade);
    finder.init();
    EXPECT_FALSE(finder.removeAction()->isEnabled());
    // The clipboard is shared by the whole application, so content left there earlier could enable
    // paste.
    QApplication::clipboard()->clear();
    EXPECT_FALSE(finder.pasteAction()->isEnabled());

    const QModelIndex lineA = find(finder.model(), QStringLiteral("ACME.A"));
    select(finder.productLineList(), lineA);
    EXPECT_TRUE(finder.removeAction()->isEnabled()); // "Mine" lies below, in user bank 3
    // The outer list has one entry for each request, the inner one the presets named in it.
    QVector<QVector<Zan::XoverPresetInfoProvider::Info>> deleted;
    connect(&finder, &KrelCon::XoverPresetFinderDevice::deleteRequested, &finder,
            [&](const QVector<Zan::XoverPresetInfoProvider::Info> &presets) { deleted.append(presets); });
    finder.removeAction()->trigger();
    ASSERT_EQ(deleted.size(), 1);
    const auto presets = deleted.first();
    // The whole product line is selected, but of its three presets only the one in the user bank
    // is requested for deletion.
    ASSERT_EQ(presets.size(), 1);
    EXPECT_EQ(presets.first().presetName, QStringLiteral("Mine"));

    const QModelIndex sub = find(finder.model(), QStringLiteral("Sub"), lineA);
    select(finder.speakerList(), sub);
    EXPECT_FALSE(finder.removeAction()->isEnabled()); // factory presets only
    select(finder.presetList(), find(finder.model(), QStringLiteral("Cardioid"), sub));
    // The finder is never shown, so isVisible() would be false in any case. isVisibleTo() tells
    // whether the label would be visible if the finder were.
    EXPECT_TRUE(finder.deviceStatusLabel()->isVisibleTo(&finder));
    EXPECT_EQ(finder.deviceStatusLabel()->text(), QStringLiteral("installed on device"));
    EXPECT_EQ(finder.presetList()->dragDropMode(), QAbstractItemView::DropOnly);

    // Paste follows the clipboard.
    QVector<const Qel::XoverPresetMimeData *> uploads;
    connect(&finder, &KrelCon::XoverPresetFinderDevice::uploadRequested, &finder,
            [&](const Qel::XoverPresetMimeData *data) { uploads.append(data); });
    QApplication::clipboard()->setText(QStringLiteral("no presets"));
    EXPECT_FALSE(finder.pasteAction()->isEnabled());
    // Called directly, paste() works even while its action is disabled. With no presets on the
    // clipboard the request carries a null pointer, so receivers have to expect one.
    finder.paste();
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads.first(), nullptr);
}

TEST_F(XoverPresetFinderTest, SamplerateFilterHidesWhatHasNoPresetOfThatRate)
{
    KrelCon::XoverPresetFinderLib finder(facade);
    finder.init();
    EXPECT_EQ(finder.model()->rowCount(), 2);
    // Only Fill (Wide) has the index 3. ACME.A has no matching preset at all, so the whole product
    // line disappears and not just its presets.
    finder.setFilterForSamplerate(3);
    EXPECT_EQ(finder.model()->rowCount(), 1);
    EXPECT_TRUE(find(finder.model(), QStringLiteral("ACME.B")).isValid());
    // An index of 0 turns the filter off.
    finder.setFilterForSamplerate(0);
    EXPECT_EQ(finder.model()->rowCount(), 2);
}

TEST_F(XoverPresetFinderTest, BrowserPicksTheFinderBySourceKind)
{
    // The kind given to the facade decides which finder the browser creates.
    KrelCon::DddBrowser library(std::make_shared<FakeFacade>(Qel::DsdDddFacade::BuiltInLib));
    EXPECT_NE(qobject_cast<KrelCon::XoverPresetFinderLib *>(library.finder()), nullptr);
    EXPECT_EQ(library.windowTitle(), QStringLiteral("Stage left - Speaker Preset Browser"));
    KrelCon::DddBrowser file(std::make_shared<FakeFacade>(Qel::DsdDddFacade::DddFile));
    EXPECT_NE(qobject_cast<KrelCon::XoverPresetFinderFile *>(file.finder()), nullptr);
    bool hint = false;
    // The hint is recognised by its text, so all labels of the window are looked through.
    for (const QLabel *label : file.findChildren<QLabel *>())
        hint |= label->text() == QStringLiteral("Use copy + paste to upload selected presets to any device.");
    EXPECT_TRUE(hint);
}

// The latency line reads the first output's FIR latency through the preset's own sample rate.
TEST_F(XoverPresetFinderTest, LatencyOfADefinitionsPresetIsShownInMilliseconds)
{
    using CrossoverDefinition::fullId;
    // The position in this list is also the position of the preset in the file and of its row in
    // cases.
    const QVector<FakeFacade::FullId> ids = {fullId(QStringLiteral("acme.pl"), QStringLiteral("top"), QStringLiteral("slow")),
                                             fullId(QStringLiteral("acme.pl"), QStringLiteral("top"), QStringLiteral("fast"))};
    // Latency in ms is samples / rate * 1000: 96 / 48000 gives 2.0, and 100 / 96000 gives 1.04,
    // shown as 1.0. With a fixed 48 kHz the second would come out as 2.1, so the pair shows that
    // each preset's own rate is used.
    const struct
    {
        int latencySamples;
        int samplerateHz;
        const char *shown;
        const char *samplerate;
    } cases[] = {{96, 48000, "Nominal Latency: 2.0 ms", "<b>Samplerate: 48 kHz</b>"},
                 {100, 96000, "Nominal Latency: 1.0 ms", "<b>Samplerate: 96 kHz</b>"}};
    QTemporaryDir work;
    DspDefinitionFile::Definition d;
    d.vendor = 4;
    d.deviceType = 176;
    d.presets = 2;
    // Runs once for each preset while the file is written. It captures ids and cases by reference,
    // so both have to live until write() has returned.
    d.shape = [&](Zan::DPreset *preset, int position) {
        CrossoverDefinition::shape(preset, ids.at(position), QStringLiteral("Top"));
        preset->itemForAddress(Zan::TIAddr::fromString(QStringLiteral("/device/samplerate")))
            ->setData(cases[position].samplerateHz);
        preset->itemForAddress(Zan::TIAddr::fromString(QStringLiteral("/device/output[0]/fir-latency")))
            ->setData(cases[position].latencySamples);
    };
    const QString path = work.filePath(QStringLiteral("x.ddd"));
    DspDefinitionFile::write(path, work.filePath(QStringLiteral("w")), d);
    QTemporaryDir data;
    // The library gets an empty folder of its own, so no speaker data from elsewhere can take
    // part.
    Qel::SpeakerLibraryModel library(QDir(data.path()), projectTestRepository());
    std::shared_ptr<Qel::DsdDddFacade> source =
        Qel::DsdDddFacade::fromDddFile(Qel::DbManager::makeReadonlyDbManager(projectTestRepository(), path), &library);
    ASSERT_TRUE(source);
    KrelCon::XoverPresetFinderFile finder(source);
    finder.init();
    for (int i = 0; i < 2; ++i) {
        // Selecting by id also checks that the ids written into the file come back unchanged.
        finder.setCurrentId(ids.at(i));
        ASSERT_TRUE(finder.isOnePresetSelected()) << i;
        EXPECT_TRUE(finder.detailsBody()->text().contains(QLatin1String(cases[i].shown)))
            << finder.detailsBody()->text().toStdString();
        EXPECT_TRUE(finder.detailsBody()->text().contains(QStringLiteral("<b>Nominal Bandwidth: ")));
        EXPECT_TRUE(finder.detailsBody()->text().contains(QLatin1String(cases[i].samplerate)))
            << finder.detailsBody()->text().toStdString();
    }
}

// The catalogue is read again (a preset removed from the device): the selection is gone, so the details and
// the wizard's Next must not keep showing and offering the preset that was there.
TEST_F(XoverPresetFinderTest, ACatalogueResetClearsTheDetailsAndTheWizardPage)
{
    const std::unique_ptr<Zan::DPreset> working = emptyKrelPreset();
    auto *finder = new KrelCon::XoverPresetFinderLib(facade);
    finder->init();
    KrelCon::WizardPagePreset page(working.get(), at(QStringLiteral("/device/input[0]")), finder);
    finder->setCurrentId(id("acme.a", "top", "std"));
    // The page is complete only because a preset is selected; without this check the later false
    // would prove nothing.
    ASSERT_TRUE(page.isComplete());
    ASSERT_EQ(finder->detailsHead()->text(), QStringLiteral("Top (Std)"));

    QSignalSpy complete(&page, &QWizardPage::completeChanged);
    // Replaces the catalogue under the open finder. "Mine" stays but the selected "Std" is gone,
    // so the finder must not move on to the remaining preset.
    facade->setPresets({FakeFacade::preset(QStringLiteral("acme.a"), QStringLiteral("Top"), QStringLiteral("Mine"), 2, 3)});
    EXPECT_FALSE(page.isComplete());
    // QWizard updates its buttons on this signal. How often it comes during a reset is left open;
    // it has to come at least once.
    EXPECT_GE(complete.count(), 1);
    EXPECT_EQ(finder->detailsHead()->text(), QStringLiteral("No preset selected"));
    EXPECT_EQ(finder->currentId(), XoverPresetFinder::FullId());
}
