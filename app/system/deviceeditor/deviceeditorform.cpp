/*
 * Builds the editor's whole widget tree in one pass: header, member list, tool box,
 * missing-definition label and warning list in an outer column, and five pages for the tool box.
 * Small helpers name, style and size each widget, and the results go into the private members that
 * the update functions use later. The pages are made here but not inserted as sections; each
 * carries a "tag" property that identifies it. Boxes for stored fields take their unit and range
 * from the field tables, while lists and selectors stay empty until they are given models or
 * items.
 */
#include "app/system/deviceeditor/deviceeditor_p.h"

#include "app/system/deviceeditor/deviceinputroutingeditor.h"
#include "app/system/deviceeditor/dsppreseteditor.h"
#include "app/system/kit/fieldunits.h"
#include "app/system/kit/objecteditorheader.h"
#include "app/system/rigging/clustercomponenteditor.h"
#include "app/system/rigging/riggingsubeditor.h"
#include "app/system/rigging/singlespeakereditor.h"
#include "app/system/sync/kepdevicepresetlibrarywidget.h"
#include "app/system/sync/kepsyncwidget.h"
#include "qel/scenario/deviceobject.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "zangui/input/cautiousboxes.h"
#include "zangui/meters/ledindicator.h"
#include "zangui/scaling/scaler.h"
#include "zangui/widgets/flexiblesizestackedwidget.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolBox>
#include <QVBoxLayout>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DeviceEditor", text);
}

// Returns the widget with its own type, so creating, naming and assigning fit in one expression
// without a cast.
template <class W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Returns a plain QWidget pointer. Where the exact type is still needed, as for the preset and
// routing editors, the result is ignored and the typed member is kept.
QWidget *transparent(QWidget *widget)
{
    widget->setProperty("vid4_style", QStringLiteral("transparent"));
    return widget;
}

QLabel *label(const QString &text, const char *name, QWidget *parent)
{
    return named(new QLabel(text, parent), name);
}

QLabel *heading(const QString &text, const char *name, QWidget *parent)
{
    QLabel *made = label(text, name, parent);
    made->setProperty("vid4_style", QStringLiteral("heading"));
    return made;
}

// Read-only instead of disabled, so the text can still be selected and copied.
QLineEdit *readOnlyEdit(const char *name, QWidget *parent)
{
    auto *edit = named(new QLineEdit(parent), name);
    edit->setReadOnly(true);
    return edit;
}

// The step of 0.1 suits boxes with at least one decimal; a box without decimals has to set its
// own, as phiBox does.
ZanGui::CautiousDoubleSpinBox *box(const char *name, int decimals, QWidget *parent)
{
    auto *made = named(new ZanGui::CautiousDoubleSpinBox(parent), name);
    made->setDecimals(decimals);
    made->setSingleStep(0.1);
    return made;
}

// A box for a stored field: its unit and range from the field's table.
ZanGui::CautiousDoubleSpinBox *fieldBox(const char *name, Qel::FieldTable fields, Qel::FieldName key, int decimals,
                                        QWidget *parent)
{
    auto *made = box(name, decimals, parent);
    // A key that the table lacks is no error: the box simply keeps the range it was constructed
    // with and gets no unit.
    if (const Qel::FieldSpec *field = fields.find(key))
        applyFieldUnitAndRange(made, *field);
    return made;
}

// Gives the gain, base preset and input controls of the amplifier block the same limits, so they
// line up in their column.
void limitWidth(QWidget *widget)
{
    widget->setMinimumWidth(200);
    widget->setMaximumWidth(300);
}

QPushButton *toggle(const QString &text, const char *name, const QString &toolTip, QWidget *parent)
{
    auto *button = named(new QPushButton(text, parent), name);
    button->setCheckable(true);
    button->setMaximumWidth(ZanGui::Scaler().px(26));
    button->setToolTip(toolTip);
    // The object name is also set as a true property, so the mute button carries a property
    // "muteButton" that tells it apart from other checkable buttons.
    button->setProperty(name, true);
    return button;
}

} // namespace

// To be called once, on an editor without a layout: Qt refuses a second top-level layout, and
// every pointer would move on to a duplicate widget.
void DeviceEditorPrivate::buildForm(DeviceEditor *editor)
{
    editor->setObjectName(QStringLiteral("DeviceEditor"));
    editor->resize(402, 800);
    auto *column = named(new QVBoxLayout(editor), "verticalLayout");

    header = named(new ObjectEditorHeader(editor), "headerWidget");
    column->addWidget(header);

    groupMemberList = named(new QListView(editor), "groupMemberList");
    groupMemberList->setMinimumHeight(30);
    groupMemberList->setMaximumHeight(70);
    groupMemberList->setSelectionMode(QAbstractItemView::NoSelection);
    // Members run from left to right and wrap into rows, like words in a text, within the 70
    // pixels of height allowed above.
    groupMemberList->setFlow(QListView::LeftToRight);
    groupMemberList->setWrapping(true);
    // Lays the rows out again whenever the width changes; in the default mode they would keep the
    // wrapping of the first layout.
    groupMemberList->setResizeMode(QListView::Adjust);
    groupMemberList->setSpacing(2);
    groupMemberList->setProperty("blockItems", true);
    column->addWidget(groupMemberList);

    toolBox = named(new QToolBox(editor), "toolBox");
    toolBox->setProperty("big", true);
    // The only stretch in the outer column, so the tool box takes the spare height and the widgets
    // around it keep to their own.
    column->addWidget(toolBox, 1);

    // Audio control.
    pageDsp = named(new QWidget(toolBox), "pageDsp");
    // openSection and setOpenSection speak of sections by such tags, so changing the text would
    // stop a tag from being recognised.
    pageDsp->setProperty("tag", QStringLiteral("audio"));
    auto *dspColumn = new QVBoxLayout(pageDsp);
    dspColumn->setContentsMargins(0, 0, 0, 0);
    auto *dspWidget = transparent(named(new QWidget(pageDsp), "dspWidget"));
    dspColumn->addWidget(dspWidget);
    auto *dspGrid = new QGridLayout(dspWidget);
    dspGrid->setVerticalSpacing(9);
    syncWidget = named(new KepSyncWidget(dspWidget), "syncWidget");
    syncWidget->setMinimumSize(200, 20);
    dspGrid->addWidget(syncWidget, 0, 0, 1, 2);
    filtersetSelector = named(new QComboBox(dspWidget), "filtersetSelector");
    dspGrid->addWidget(filtersetSelector, 1, 0, 1, 2);

    // A wrapper around the LED and the steering button, so that one call can show or hide the
    // pair.
    beamGroup = transparent(named(new QWidget(dspWidget), "beamGroup"));
    auto *beamRow = new QHBoxLayout(beamGroup);
    beamRow->setContentsMargins(0, 0, 0, 0);
    filterStateLed = named(new ZanGui::LedIndicator(beamGroup), "filterStateLed");
    filterStateLed->setMaximumSize(ZanGui::Scaler().size(QSize(25, 25)));
    beamButtonSteer = named(new QPushButton(tr("Steer Beams..."), beamGroup), "beamButtonSteer");
    beamRow->addWidget(filterStateLed);
    beamRow->addWidget(beamButtonSteer, 1);
    dspGrid->addWidget(beamGroup, 2, 0, 1, 2);

    ampWidget = transparent(named(new QWidget(dspWidget), "ampWidget"));
    auto *ampGrid = new QGridLayout(ampWidget);
    ampGrid->setContentsMargins(0, 0, 0, 0);
    typeDisplay = readOnlyEdit("typeDisplay", ampWidget);
    ampGrid->addWidget(typeDisplay, 0, 0, 1, 2);
    ampGrid->addWidget(label(tr("Master Gain"), "label", ampWidget), 1, 0);
    // Master gain is looked up in the table of the general device object, not in the loudspeaker
    // table used on the later pages.
    dspGainBox = fieldBox("dspGainBox", Qel::DeviceObject::fields(), Qel::DspField::MasterGain, 1, ampWidget);
    limitWidth(dspGainBox);
    ampGrid->addWidget(dspGainBox, 1, 1);
    ampGrid->addWidget(label(tr("Base Preset"), "label_14", ampWidget), 2, 0);
    basePresetSelector = named(new ZanGui::CautiousComboBox(ampWidget), "basePresetSelector");
    limitWidth(basePresetSelector);
    ampGrid->addWidget(basePresetSelector, 2, 1);
    // Kept as a member, unlike the gain and preset labels beside it, because updateInputSelection
    // hides it along with its selector.
    dspInputLabel = label(tr("Input"), "dspInputLabel", ampWidget);
    ampGrid->addWidget(dspInputLabel, 3, 0);
    dspInputSelector = named(new QComboBox(ampWidget), "dspInputSelector");
    limitWidth(dspInputSelector);
    ampGrid->addWidget(dspInputSelector, 3, 1);
    dspGrid->addWidget(ampWidget, 3, 0, 1, 2);

    amp2Widget = named(new QWidget(dspWidget), "amp2Widget");
    auto *amp2Row = new QHBoxLayout(amp2Widget);
    amp2Row->setContentsMargins(0, 0, 0, 0);
    addChannelButton = named(new QPushButton(tr("Add Channel..."), amp2Widget), "addChannelButton");
    configInputButton = named(new QPushButton(tr("Inputs..."), amp2Widget), "configInputButton");
    configInputButton->setToolTip(tr("Configure Inputs..."));
    configOutputButton = named(new QPushButton(tr("Outputs..."), amp2Widget), "configOutputButton");
    configOutputButton->setToolTip(tr("Configure Outputs..."));
    // Left empty here; initSamplerateSelector adds the rates and connects the box, so it has to
    // run after this form is built.
    srSelector = named(new QComboBox(amp2Widget), "srSelector");
    // The casts give the list one element type; from a mix of button and combo box pointers the
    // compiler could not deduce it.
    for (QWidget *w : {static_cast<QWidget *>(addChannelButton), static_cast<QWidget *>(configInputButton),
                       static_cast<QWidget *>(configOutputButton), static_cast<QWidget *>(srSelector)})
        amp2Row->addWidget(w);
    dspGrid->addWidget(amp2Widget, 4, 0, 1, 2);

    dspPresetEditor = named(new DspPresetEditor(dspWidget), "dspPresetEditor");
    transparent(dspPresetEditor);
    // The channel editor never gets less than 400 pixels of height from the layout, however small
    // the window.
    dspPresetEditor->setMinimumSize(50, 400);
    dspGrid->addWidget(dspPresetEditor, 5, 0, 1, 2);
    // The height the page has to spare goes below the channels: neither the sync panel nor the channel pages
    // spread their rows over it.
    dspGrid->setRowStretch(6, 1);

    // Preset library.
    pagePreset = named(new QWidget(toolBox), "pagePreset");
    pagePreset->setProperty("tag", QStringLiteral("preset"));
    auto *presetColumn = new QVBoxLayout(pagePreset);
    presetLibWidget = named(new KepDevicePresetLibraryWidget(pagePreset), "presetLibWidget");
    presetColumn->addWidget(presetLibWidget);

    // Speaker.
    pageSpeaker = named(new QWidget(toolBox), "pageSpeaker");
    pageSpeaker->setProperty("tag", QStringLiteral("hw"));
    auto *speakerColumn = new QVBoxLayout(pageSpeaker);
    auto *loudspeakerWidget = transparent(named(new QWidget(pageSpeaker), "loudspeakerWidget"));
    loudspeakerWidget->setMinimumSize(100, 100);
    speakerColumn->addWidget(loudspeakerWidget);
    // Takes up the spare height below the form, so its rows stay together at the top of the page.
    speakerColumn->addStretch(1);
    auto *grid = new QGridLayout(loudspeakerWidget);
    // The form's own minimum (100 x 100) would otherwise stand for what the rows need, and the page's
    // scroll area would squeeze a long rigging under its lower edge instead of scrolling to it.
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    grid->setVerticalSpacing(9);
    // Three equal shares, which keep the x, y and z boxes in row 4 the same width.
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    grid->addWidget(label(tr("System Type"), "label_9", loudspeakerWidget), 0, 0);
    systemTypeDisplay = readOnlyEdit("systemTypeDisplay", loudspeakerWidget);
    grid->addWidget(systemTypeDisplay, 0, 1, 1, 2);
    setupLabel = label(tr("Setup"), "setupLabel", loudspeakerWidget);
    grid->addWidget(setupLabel, 1, 0);
    setupBox = named(new ZanGui::CautiousComboBox(loudspeakerWidget), "setupBox");
    grid->addWidget(setupBox, 1, 1, 1, 2);
    dspsLabel = label(tr("DSPs"), "dspsLabel", loudspeakerWidget);
    grid->addWidget(dspsLabel, 2, 0);
    dspsView = readOnlyEdit("dspsView", loudspeakerWidget);
    grid->addWidget(dspsView, 2, 1, 1, 2);
    grid->addWidget(heading(tr("<h3>Position and Orientation</h3>"), "label_2", loudspeakerWidget), 3, 0, 1, 3);
    const Qel::FieldTable systemFields = Qel::LoudspeakerSystemObject::fields();
    // Describes one position box. The last member is the address of the editor's pointer, not the
    // pointer itself, which lets the loop below store the new box in xBox, yBox or zBox.
    struct Coordinate
    {
        const char *labelName, *text, *boxName;
        Qel::FieldName key;
        ZanGui::CautiousDoubleSpinBox **box;
    };
    // The order matters: an entry's place in the table is also its grid column.
    const Coordinate coordinates[] = {{"label_3", "x = ", "xBox", Qel::LsField::PosX, &xBox},
                                      {"label_4", "y = ", "yBox", Qel::LsField::PosY, &yBox},
                                      {"label_5", "z = ", "zBox", Qel::LsField::PosZ, &zBox}};
    for (int c = 0; c < 3; ++c) {
        // With c = 1 this is the y entry: yBox is made from the PosY field with two decimals and
        // lands in row 4, column 1.
        const Coordinate &k = coordinates[c];
        *k.box = fieldBox(k.boxName, systemFields, k.key, 2, loudspeakerWidget);
        // Made without a parent; addLayout hands it over to the grid, which then owns it.
        auto *row = new QHBoxLayout;
        row->addWidget(label(tr(k.text), k.labelName, loudspeakerWidget));
        row->addWidget(*k.box, 1);
        grid->addLayout(row, 4, c);
    }
    zBox->setToolTip(tr("height"));
    phiBox = fieldBox("phiBox", systemFields, Qel::LsField::DirPhi, 0, loudspeakerWidget);
    // Stepping past one end of the range continues at the other, as suits an angle.
    phiBox->setWrapping(true);
    // Needed because the box has no decimals: with the usual step of 0.1, 30 would become 30.1 and
    // be rounded straight back to 30.
    phiBox->setSingleStep(1.0);
    auto *phiRow = new QHBoxLayout;
    phiRow->addWidget(label(tr("φ = "), "label_7", loudspeakerWidget));
    phiRow->addWidget(phiBox, 1);
    grid->addLayout(phiRow, 5, 0);
    // Three editors share this one cell and one of them is visible at a time, so the rows around
    // it do not depend on the kind of speaker.
    auto *stack = named(new ZanGui::FlexibleSizeStackedWidget(loudspeakerWidget), "speakerStack");
    stack->setFrameShape(QFrame::NoFrame);
    speakerStack = stack;
    riggingSubEditor = named(new RiggingSubEditor(stack), "riggingSubEditor");
    singleSpeakerEditor = named(new SingleSpeakerEditor(stack), "singleSpeakerEditor");
    clusterSubEditor = named(new ClusterComponentEditor(stack), "clusterSubEditor");
    stack->addWidget(riggingSubEditor);
    stack->addWidget(singleSpeakerEditor);
    stack->addWidget(clusterSubEditor);
    // Without this the stack would start on the page added first, the rigging editor.
    stack->setCurrentWidget(singleSpeakerEditor);
    grid->addWidget(stack, 6, 0, 1, 3);

    // Simulation.
    pageSubsystem = named(new QWidget(toolBox), "pageSubsystem");
    pageSubsystem->setProperty("tag", QStringLiteral("sim"));
    auto *simGrid = new QGridLayout(pageSubsystem);
    simGrid->setContentsMargins(6, 6, 6, 6);
    simGrid->addWidget(label(tr("Speaker State"), "speakerStateLabel", pageSubsystem), 0, 0);
    auto *stateRow = new QHBoxLayout;
    // An expanding spacer, which pushes the two small buttons to the right edge of the row.
    stateRow->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Mute and solo are separate toggles in no exclusive group, so both can be down at once.
    muteButton = toggle(tr("M"), "muteButton", tr("Toggle Mute"), pageSubsystem);
    soloButton = toggle(tr("S"), "soloButton", tr("Toggle Solo"), pageSubsystem);
    stateRow->addWidget(muteButton);
    stateRow->addWidget(soloButton);
    simGrid->addLayout(stateRow, 0, 2);
    speakerGainLabel = label(tr("Gain"), "speakerGainLabel", pageSubsystem);
    simGrid->addWidget(speakerGainLabel, 1, 0);
    gainBox = fieldBox("gainBox", systemFields, Qel::LsField::Gain, 1, pageSubsystem);
    gainBox->setMinimumSize(130, 32);
    simGrid->addWidget(gainBox, 1, 1);
    simGrid->addWidget(label(tr("Headroom"), "headroomLabel", pageSubsystem), 2, 0);
    // Headroom is a computed value and not a stored field, so its range and unit are set by hand
    // instead of coming from a table.
    headroomBox = box("headroomBox", 1, pageSubsystem);
    // The lower limit doubles as the mark for no result, so it has to stay below any headroom that
    // can really occur.
    headroomBox->setRange(-200.0, 200.0);
    headroomBox->setSuffix(QStringLiteral(" dB"));
    // The user can read and copy the value but not change it; setValue from updateHeadroomValue
    // still works on a read-only box.
    headroomBox->setReadOnly(true);
    headroomBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Qt shows this text in place of number and suffix whenever the value equals the minimum, here
    // -200.
    headroomBox->setSpecialValueText(tr("Not Calculated"));
    headroomBox->setMinimumSize(167, 32);
    headroomBox->setToolTip(tr("Amplifier Gain chosen to achieve max SPL with the selected Excitation Signal."));
    simGrid->addWidget(headroomBox, 2, 1);
    // Rows 3 and 5 hold nothing; a grid gives empty rows no height, so the numbering leaves no
    // visible gap.
    simGrid->addWidget(heading(tr("<h3>Subsystem</h3>"), "label_13", pageSubsystem), 4, 0, 1, 3);
    subsystemBox = named(new QComboBox(pageSubsystem), "subsystemBox");
    simGrid->addWidget(subsystemBox, 6, 0, 1, 3);
    autoEqButton = named(new QPushButton(tr("Auto EQ..."), pageSubsystem), "autoEqButton");
    simGrid->addWidget(autoEqButton, 7, 0, 1, 3);
    // The empty last row takes the spare height and keeps the controls above it together.
    simGrid->setRowStretch(8, 1);

    // Input routing.
    pageRouting = named(new QWidget(toolBox), "pageRouting");
    pageRouting->setProperty("tag", QStringLiteral("route"));
    auto *routingColumn = new QVBoxLayout(pageRouting);
    routingColumn->setContentsMargins(6, 6, 6, 6);
    routingEditor = named(new DeviceInputRoutingEditor(pageRouting), "routingEditor");
    // Called as a separate statement because its return type would lose the editor's own type.
    transparent(routingEditor);
    routingColumn->addWidget(routingEditor);
    routingColumn->addStretch(1);

    // Stands in the outer column and not on a page, so it can be seen whichever section is open.
    missingDsdLabel = label(tr("<h2>Speaker Definition is Not Installed!</h2>"), "missingDsdLabel", editor);
    column->addWidget(missingDsdLabel);

    warningList = named(new QListView(editor), "warningList");
    warningList->setMinimumHeight(40);
    // Beyond 128 pixels the list scrolls, so many warnings cannot squeeze the tool box out of the
    // window.
    warningList->setMaximumHeight(128);
    warningList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Together with the edit triggers above, this makes the list purely a display: entries can be
    // neither edited nor selected.
    warningList->setSelectionMode(QAbstractItemView::NoSelection);
    warningList->setIconSize(QSize(32, 32));
    // Works together with word wrap: after a change of width the entries are laid out again, so
    // long warnings wrap to the new width.
    warningList->setResizeMode(QListView::Adjust);
    warningList->setWordWrap(true);
    warningList->setProperty("meaning", QStringLiteral("warningList"));
    column->addWidget(warningList);
}
