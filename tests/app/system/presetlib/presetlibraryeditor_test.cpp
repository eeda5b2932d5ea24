/*
 * Checks the preset library pane from outside, by finding its child widgets by type or object name
 * and reading what they show. Most tests fill the scenario through addPreset, build the pane on
 * the scenario manager and then act as the user or the library model would: selecting rows, typing
 * into the search field, clicking the header or emitting the model's signals. Message boxes go to
 * the prompter, which needs its answer before the signal that opens the box. The pane is a fixture
 * member so that TearDown can destroy it ahead of the scenario it was built on.
 */
#include "app/system/presetlib/presetlibraryeditor.h"

#include "presetlibfixture.h"
#include "qel/presetlibrary/filtermodelpresetsearch.h"
#include "qel/presetlibrary/localpresetlibraryglobalmodel.h"
#include "qel/presetstore/devicespecobject.h"
#include "zangui/widgets/extendedbusyanimation.h"
#include "zan/preset/treetags.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTextBrowser>

#include <algorithm>

namespace {

using Library = Qel::LocalPresetLibraryGlobalModel;

class PresetLibraryEditorTest : public PresetLibTest
{
protected:
    void TearDown() override
    {
        // The search field's clear button fades in by an animation that deletes itself only when it ticks
        // again after the field is gone.
        pane.reset();
        // qWait runs the event loop, which gives that last tick a chance to come before the base
        // class tears down.
        QTest::qWait(50);
        PresetLibTest::TearDown();
    }
    // Stores one named preset of any spec, without an encoder position. The object is looked up by
    // id and then row, since adding returns only the id.
    Qel::PresetObject *addPreset(const QString &name, const Qel::DeviceSpec &spec)
    {
        const std::unique_ptr<Zan::DPreset> preset(repository()->createEmptyPreset(252));
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}, name, false);
        const int id = presets->addPresetWithSpecInternal(preset.get(), spec);
        EXPECT_GT(id, 0);
        return presets->presetObject(presets->rowById(id));
    }
    // Leaves the category at its default, unlike library() in the base fixture, which sets it to
    // Amplifier.
    static Qel::DeviceSpec ampSpec()
    {
        Qel::DeviceSpec spec;
        spec.vendorId = Zan::VendorId(BeamVendor);
        spec.deviceTypeId = Qel::Dti::Tqro273;
        spec.modelId = BeamModel;
        return spec;
    }
    // Without components the detail text has no list; with them it shows one numbered line per
    // component.
    static Qel::DeviceSpec speakerSpec(const QString &system, QVector<Qel::DeviceSpec::Component> components = {})
    {
        Qel::DeviceSpec spec;
        spec.category = Qel::Kep::DeviceCategory::SpeakerSystem;
        spec.systemType = system;
        spec.components = std::move(components);
        return spec;
    }

    QString detail() const { return pane->findChild<QTextBrowser *>(QStringLiteral("detailView"))->toPlainText(); }
    QTableView *table() const { return pane->findChild<QTableView *>(QStringLiteral("overviewTable")); }
    // Hides PresetLibTest::library(int) in this class: here the name gives the model inside the
    // pane, whose signals the tests emit themselves.
    Library *library() const { return pane->findChild<Library *>(); }
    ZanGui::ExtendedBusyAnimation *busy() const { return pane->findChild<ZanGui::ExtendedBusyAnimation *>(); }
    // Selects the rows of these presets, in this order.
    void select(const QVector<Qel::PresetObject *> &chosen)
    {
        auto *search = pane->findChild<Qel::FilterModelPresetSearch *>();
        table()->clearSelection();
        for (const Qel::PresetObject *preset : chosen)
            table()->selectionModel()->select(search->index(search->rowForPreset(preset), 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Sends the expected HTML through the same kind of widget that detail() reads, so both sides
    // get the same line breaks and list numbers and can be compared as text.
    static QString plain(const QString &html)
    {
        QTextBrowser browser;
        browser.setHtml(html);
        return browser.toPlainText();
    }

    // The table puts its cell editor into the viewport as a QLineEdit. A closed editor may linger
    // there hidden until it is deleted, so only visible ones count.
    bool editorOpen() const
    {
        const auto editors = table()->viewport()->findChildren<QLineEdit *>();
        return std::any_of(editors.begin(), editors.end(), [](const QLineEdit *e) { return e->isVisible(); });
    }

    std::unique_ptr<PresetLibraryEditor> pane;
};

} // namespace

TEST_F(PresetLibraryEditorTest, DetailTextFollowsTheSelection)
{
    pane = std::make_unique<PresetLibraryEditor>(&scenario.manager(), nullptr);
    EXPECT_EQ(detail(), "Preset Lib contains 0 preset(s)");
    // The first pane goes before the presets are added; the second one must pick up presets that
    // already exist.
    pane.reset();

    Qel::PresetObject *stage = addPreset("Stage", ampSpec());
    Qel::PresetObject *point = addPreset("Point", speakerSpec("zelvo.general.point_sys"));
    // Two components of the same name with different angles: both must be listed, and 4 must be
    // shown with one decimal, as 4.0.
    const QVector<Qel::DeviceSpec::Component> rig{{"zelvo.rk.top", -2.5}, {"zelvo.rk.top", 4}};
    Qel::PresetObject *lineA = addPreset("Line A", speakerSpec("zelvo.rk.line", rig));
    Qel::PresetObject *lineB = addPreset("Line B", speakerSpec("zelvo.rk.line", rig));
    // The editor can only name a common type for both lines if they refer to the same spec.
    ASSERT_EQ(lineA->deviceSpecObj(), lineB->deviceSpecObj()) << "one spec row for equal specs";
    const QString ampType = stage->deviceSpecObj()->title();
    const QString lineType = lineA->deviceSpecObj()->title();
    const QString pointType = point->deviceSpecObj()->title();
    pane = std::make_unique<PresetLibraryEditor>(&scenario.manager(), nullptr);

    // The cases run in this order on one pane, so each also checks that the text of the one before
    // is replaced; the last returns to the summary. Only the amplifier names its base preset. Two
    // presets of one type still show type and components, selected here in the reverse order of
    // creation, while three of different types show neither.
    const struct
    {
        QVector<Qel::PresetObject *> selected;
        QString text;
    } cases[] = {
        {{}, "Preset Lib contains 4 preset(s)"},
        {{stage}, plain(QStringLiteral("<h3>Stage</h3><p>of type <b>%1</b></p><p>based on <b>%2</b></p>")
                            .arg(ampType, stage->basePresetName()))},
        {{point}, plain(QStringLiteral("<h3>Point</h3><p>of type <b>%1</b></p>").arg(pointType))},
        {{lineA}, plain(QStringLiteral("<h3>Line A</h3><p>of type <b>%1</b></p><ol><li>RK 10 (at -2.5\u00B0)</li>"
                                       "<li>RK 10 (at 4.0\u00B0)</li></ol>")
                            .arg(lineType))},
        {{lineB, lineA}, plain(QStringLiteral("<h3>2 preset(s) selected</h3><p>of type <b>%1</b></p><ol>"
                                              "<li>RK 10 (at -2.5\u00B0)</li><li>RK 10 (at 4.0\u00B0)</li></ol>")
                                   .arg(lineType))},
        {{stage, lineA, point}, plain("<h3>3 preset(s) selected</h3><p>of different types</p>")},
        {{}, "Preset Lib contains 4 preset(s)"},
    };
    for (const auto &c : cases) {
        select(c.selected);
        EXPECT_EQ(detail(), c.text) << c.selected.size();
    }

    // The summary counts the whole library, also what the search hides.
    pane->findChild<QLineEdit *>(QStringLiteral("quickSearchEdit"))->setText(QStringLiteral("line"));
    // The search ignores case: "line" leaves Line A and Line B.
    EXPECT_EQ(table()->model()->rowCount(), 2);
    EXPECT_EQ(detail(), "Preset Lib contains 4 preset(s)");
}

TEST_F(PresetLibraryEditorTest, ErrorLinesForPresetsOfNoOrUnknownSpec)
{
    PresetLibraryEditor editor(&scenario.manager(), nullptr);
    // A speaker group is a category the detail text has no branch for, so title and type are
    // followed by the error line. The text is asked for directly, without a selection.
    Qel::PresetObject *group = addPreset("Group", [] {
        Qel::DeviceSpec spec;
        spec.category = Qel::Kep::DeviceCategory::SpeakerGroup;
        return spec;
    }());
    EXPECT_EQ(plain(editor.summaryTextPreset(group)),
              plain(QStringLiteral("<h3>Group</h3><p>of type <b>%1</b></p><p><b>ERROR</b>: Unknown device category</p>")
                        .arg(group->deviceSpecObj()->title())));
}

TEST_F(PresetLibraryEditorTest, DownloadFeedbackAndTheIdentificationMessage)
{
    pane = std::make_unique<PresetLibraryEditor>(&scenario.manager(), nullptr);
    EXPECT_FALSE(busy()->isBusy());
    // No device takes part: the signals are emitted by hand and handled at once, so the busy state
    // can be checked on the next line.
    emit library()->downloadStarted(QStringLiteral("Downloading 2 presets"));
    EXPECT_TRUE(busy()->isBusy());
    emit library()->downloadFinished();
    EXPECT_FALSE(busy()->isBusy());

    emit library()->downloadStarted(QStringLiteral("Downloading"));
    // The answer is queued before the signal, because the message box opens while the signal is
    // being handled.
    prompter.answer(QStringLiteral("OK"));
    emit library()->downloadFailed(QStringLiteral("<p>Request timed out</p>"));
    EXPECT_FALSE(busy()->isBusy());
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.at(0).icon, Prompter::Icon::Critical);
    EXPECT_EQ(prompter.shown.at(0).title, "Preset Download Failed");
    EXPECT_EQ(prompter.shown.at(0).text, "<h3>Failed to download presets from device:</h3> <p>Request timed out</p>");

    prompter.answer(QStringLiteral("OK"));
    emit library()->presetSourceIdentificationFailed();
    // The prompter keeps earlier messages, so the second box is entry 1. No download was started
    // before it, and the busy animation must stay off.
    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_EQ(prompter.shown.at(1).title, "Failed to Determine Source Configuration");
    EXPECT_TRUE(prompter.shown.at(1).text.startsWith("The preset cannot be copied to this scenario"));
    EXPECT_FALSE(busy()->isBusy());
}

TEST_F(PresetLibraryEditorTest, RenameOpensTheEditorOnlyForAVisibleRow)
{
    pane = std::make_unique<PresetLibraryEditor>(&scenario.manager(), nullptr);
    // A cell editor counts as visible only if its parents are shown, so editorOpen() would stay
    // false without this.
    pane->show();
    Qel::PresetObject *stage = addPreset("Stage", ampSpec());
    Qel::PresetObject *fill = addPreset("Fill", ampSpec());
    // Leaves only Stage in the table; Fill remains in the library but has no row.
    pane->findChild<QLineEdit *>(QStringLiteral("quickSearchEdit"))->setText(QStringLiteral("stage"));

    // For a hidden preset the request must change nothing: no current index and no editor.
    emit library()->presetRenameRequested(fill);
    EXPECT_FALSE(table()->currentIndex().isValid());
    EXPECT_FALSE(editorOpen());

    emit library()->presetRenameRequested(stage);
    // Stage is the single row left, hence row 0; the name sits in column 0.
    EXPECT_EQ(table()->currentIndex().row(), 0);
    EXPECT_EQ(table()->currentIndex().column(), 0);
    EXPECT_TRUE(editorOpen());
}

TEST_F(PresetLibraryEditorTest, SortsOnNameAndTypeOnlyAndKeepsTheDeviceLibGroupHidden)
{
    pane = std::make_unique<PresetLibraryEditor>(&scenario.manager(), nullptr);
    // The header needs a real size and must be on screen for the mouse clicks below to hit a
    // section.
    pane->resize(600, 500);
    pane->show();
    addPreset("B", ampSpec());
    addPreset("A", speakerSpec("zelvo.general.point_sys"));
    QHeaderView *header = table()->horizontalHeader();
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    const auto click = [&](int section) {
        // Aims at the middle of the section, in viewport coordinates: one that starts at 200 and
        // is 100 wide is clicked at x = 250.
        const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    };
    // The column that must not sort is clicked first, while the indicator is still on 0; the click
    // on 1 then shows that the header does react to clicks.
    click(2);
    EXPECT_EQ(header->sortIndicatorSection(), 0) << "the menu column does not sort";
    click(1);
    EXPECT_EQ(header->sortIndicatorSection(), 1);

    auto *group = pane->findChild<QGroupBox *>(QStringLiteral("readOnlyGroup"));
    EXPECT_FALSE(group->isVisible());
    // An explicit refresh must not bring the group up either.
    pane->updateReadOnlyGroupVisibility();
    EXPECT_FALSE(group->isVisible());
}
