/*
 * Shows the presets of a scenario as a searchable, sortable table with a description of the
 * current selection below it. The library model feeds a search filter, and the table shows the
 * filter, so rows and indexes used here are those of the filter. Each change of selection and each
 * model reset rebuilds the description as HTML. The library model also asks for renames and
 * reports downloads by signal, which the editor answers with an in-place edit, a busy animation or
 * an error message. Two buttons open modal dialogs for the read-only library on devices.
 */
#include "app/system/presetlib/presetlibraryeditor.h"

#include "app/common/prompter.h"
#include "app/system/presetlib/readonlylibexaminedialog.h"
#include "app/system/presetlib/readonlylibuploaddialog.h"
#include "qel/mapping/systemconnecteddevicesmodel.h"
#include "qel/presetlibrary/filtermodelpresetsearch.h"
#include "qel/presetlibrary/localpresetlibraryglobalmodel.h"
#include "qel/presetlibrary/userpresetlocalnamevalidator.h"
#include "qel/presetstore/devicespecobject.h"
#include "qel/presetstore/presetobject.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/speakers/speakersystemdescription.h"
#include "qel/speakers/systemcomponentgeometry.h"
#include "qel/store/abstractpersistentobjectsmodel.h"
#include "qel/store/scenariodbmanager.h"
#include "zan/common/iconcolourscheme.h"
#include "zangui/delegates/fancytabledelegate.h"
#include "zangui/delegates/partiallysortableheaderview.h"
#include "zangui/delegates/userpresettableview.h"
#include "zangui/delegates/validatingdelegate.h"
#include "zangui/style/globalstyleparams.h"
#include "zangui/widgets/extendedbusyanimation.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

using Category = Qel::Kep::DeviceCategory;

// The result may be null for a row that stands for no preset, so callers have to check it.
const Qel::PresetObject *presetOfRow(const QModelIndex &index)
{
    return Qel::AbstractPersistentObjectsModel::fromIdx<Qel::PresetObject>(index);
}

} // namespace

// The devices model may be null, in which case the library model gets no mapper. The table needs
// its model before the header sections and the selection model can be set up, so the order of the
// blocks below matters.
PresetLibraryEditor::PresetLibraryEditor(Qel::ScenarioDbManager *manager, Qel::SystemConnectedDevicesModel *devices,
                                         QWidget *parent)
    : QWidget(parent)
    , m_busy(new ZanGui::ExtendedBusyAnimation(QStringLiteral("://styled-busy.gif"), this))
    , m_manager(manager)
    , m_devices(devices)
    , m_validator(new Qel::UserPresetLocalNameValidator(manager->part<Qel::PresetsSystemModel>(), this))
    , m_library(new Qel::LocalPresetLibraryGlobalModel(manager, devices ? devices->mapper() : nullptr, this))
    , m_search(new Qel::FilterModelPresetSearch(m_library, this))
    , m_searchEdit(new QLineEdit(this))
    , m_table(new ZanGui::UserPresetTableView(this))
    , m_detail(new QTextBrowser(this))
    , m_readOnlyGroup(new QGroupBox(tr("Read-only Device Lib"), this))
    , m_uploadButton(new QPushButton(tr("Upload..."), m_readOnlyGroup))
    , m_examineButton(new QPushButton(tr("Examine Device..."), m_readOnlyGroup))
{
    Q_ASSERT(manager);
    setObjectName(QStringLiteral("PresetLibraryEditor"));
    resize(402, 475);

    m_searchEdit->setObjectName(QStringLiteral("quickSearchEdit"));
    m_searchEdit->setClearButtonEnabled(true);
    m_searchEdit->setPlaceholderText(tr("Search in Preset Lib"));
    m_table->setObjectName(QStringLiteral("overviewTable"));
    // Clicks and keys do not open an editor. Editing is started by onRenameRequested(), which
    // first tells the validator which preset is being renamed.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setDragEnabled(true);
    m_table->setDragDropMode(QAbstractItemView::DragDrop);
    // Dropping copies by default, so dragging a preset does not take it away from where it came
    // from.
    m_table->setDefaultDropAction(Qt::CopyAction);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setShowGrid(false);
    m_table->setProperty("hasHeader", true);
    m_table->verticalHeader()->hide();
    m_detail->setObjectName(QStringLiteral("detailView"));
    m_detail->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_readOnlyGroup->setObjectName(QStringLiteral("readOnlyGroup"));
    m_uploadButton->setObjectName(QStringLiteral("readOnlyUploadButton"));
    m_examineButton->setObjectName(QStringLiteral("readOnlyExamineButton"));
    auto *buttons = new QHBoxLayout(m_readOnlyGroup);
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->addWidget(m_uploadButton);
    buttons->addWidget(m_examineButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_searchEdit);
    layout->addWidget(m_table);
    layout->addWidget(m_detail);
    layout->addWidget(m_readOnlyGroup);

    m_table->setModel(m_search);
    m_table->setItemDelegate(new ZanGui::FancyTableDelegate(m_table));
    // The delegate of a column takes precedence over that of the table, so names are edited
    // through the validator. A view does not own its delegates, hence the table as their parent.
    m_table->setItemDelegateForColumn(Qel::LocalPresetLibraryGlobalModel::ColName,
                                      new ZanGui::ValidatingDelegate(m_validator, m_table));

    connect(m_library, &Qel::LocalPresetLibraryGlobalModel::presetRenameRequested, this,
            &PresetLibraryEditor::onRenameRequested);
    // Started switches the busy animation on; both finished and failed must switch it off, or it
    // would go on running over the editor.
    connect(m_library, &Qel::LocalPresetLibraryGlobalModel::downloadStarted, this, [this](const QString &text) {
        m_busy->setExplanation(text);
        m_busy->setBusy(true);
    });
    connect(m_library, &Qel::LocalPresetLibraryGlobalModel::downloadFinished, this, [this] { m_busy->setBusy(false); });
    connect(m_library, &Qel::LocalPresetLibraryGlobalModel::downloadFailed, this, &PresetLibraryEditor::onDownloadFailed);
    connect(m_library, &Qel::LocalPresetLibraryGlobalModel::presetSourceIdentificationFailed, this,
            &PresetLibraryEditor::onSourceIdentificationFailed);

    // Only the name and type columns can be sorted by a click on the header.
    auto *header = new ZanGui::PartiallySortableHeaderView(
        {Qel::LocalPresetLibraryGlobalModel::ColName, Qel::LocalPresetLibraryGlobalModel::ColType}, m_table);
    // The header is installed before its sections are configured, because it gets the table's
    // model, and with it its sections, only here. Sorting is enabled afterwards so that it works
    // with this header and not with the default one.
    m_table->setHorizontalHeader(header);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Has to follow the call for all sections, which would otherwise overwrite it. The first
    // column takes the space the others leave.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(0, Qt::AscendingOrder);

    // setModel() gives the table a new selection model, so this connection must be made after it.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PresetLibraryEditor::updateDetailDisplay);
    // A reset clears the selection without a selectionChanged signal. Without this connection the
    // description would go on showing presets that are no longer selected.
    connect(m_search, &QAbstractItemModel::modelReset, this, &PresetLibraryEditor::updateDetailDisplay);
    connect(m_searchEdit, &QLineEdit::textChanged, m_search, &Qel::FilterModelPresetSearch::setSearchString);

    // Without a global style the button simply keeps its text and has no icon.
    if (const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance())
        m_uploadButton->setIcon(style->icon(QStringLiteral("boxupload32"), Zan::IconColourScheme::Button));
    connect(m_uploadButton, &QPushButton::clicked, this, &PresetLibraryEditor::openReadOnlyUploadDialog);
    connect(m_examineButton, &QPushButton::clicked, this, &PresetLibraryEditor::openReadOnlyUploadExamine);

    // Nothing has been signalled yet, so the first description is built by hand.
    updateDetailDisplay();
    updateReadOnlyGroupVisibility();
}

PresetLibraryEditor::~PresetLibraryEditor() = default;

// Chooses the text by the number of selected rows: the library summary for none, the full
// description for one, a common summary for more.
void PresetLibraryEditor::updateDetailDisplay()
{
    // Asking for column 0 gives one index per selected row and not one per cell.
    const QModelIndexList rows = m_table->selectionModel()->selectedRows(0);
    if (rows.isEmpty()) {
        m_detail->setHtml(summaryTextLib());
        return;
    }
    if (rows.size() == 1) {
        m_detail->setHtml(summaryTextPreset(presetOfRow(rows.first())));
        return;
    }
    // Rows without a preset are left out, so the heading counts presets and not rows: three
    // selected rows, one of them without a preset, give "2 presets selected". The cast only serves
    // the element type of the list; the summary reads the presets and changes nothing.
    QVector<Qel::PresetObject *> presets;
    for (const QModelIndex &row : rows)
        if (const Qel::PresetObject *preset = presetOfRow(row))
            presets.append(const_cast<Qel::PresetObject *>(preset));
    m_detail->setHtml(summaryTextMultiPreset(presets));
}

void PresetLibraryEditor::updateReadOnlyGroupVisibility()
{
    m_readOnlyGroup->hide();
}

// The dialog lives on the stack and runs modally, so it is gone by the time this method returns.
// It also gets the scenario, which the examine dialog does not need.
void PresetLibraryEditor::openReadOnlyUploadDialog()
{
    ReadOnlyLibUploadDialog dialog(m_manager->part<Qel::PresetsSystemModel>(), m_devices, m_manager->scenario(), this);
    dialog.exec();
}

void PresetLibraryEditor::openReadOnlyUploadExamine()
{
    ReadOnlyLibExamineDialog dialog(m_manager->part<Qel::PresetsSystemModel>(), m_devices, this);
    dialog.exec();
}

QString PresetLibraryEditor::summaryTextLib() const
{
    return tr("Preset Lib contains %n preset(s)", nullptr, m_search->nActualPresets());
}

// Builds the text piece by piece and returns as soon as nothing more can be said. A null preset
// gives an empty text; a preset without a device specification still shows its name, followed by
// the error.
QString PresetLibraryEditor::summaryTextPreset(const Qel::PresetObject *preset) const
{
    if (!preset)
        return QString();
    // Names are free text put into HTML, so they are escaped: a preset called "A<B" would
    // otherwise lose part of its name in the display.
    QString text = QStringLiteral("<h3>%1</h3>").arg(preset->name().toHtmlEscaped());
    const Qel::DeviceSpecObject *spec = preset->deviceSpecObj();
    if (!spec)
        return text + tr("<p><b>ERROR</b>: Preset contains no device specification</p>");
    text += tr("<p>of type <b>%1</b></p>").arg(spec->title().toHtmlEscaped());
    // What follows the type depends on the category: an amplifier preset names the preset it is
    // based on, a speaker system lists its rigging.
    switch (spec->spec().category) {
    case Category::Amplifier:
        return text + tr("<p>based on <b>%1</b></p>").arg(preset->basePresetName().toHtmlEscaped());
    case Category::SpeakerSystem:
        return text + buildRiggingInfo(spec);
    default:
        return text + tr("<p><b>ERROR</b>: Unknown device category</p>");
    }
}

// Describes only what the presets have in common. They count as the same type when they share the
// very same specification object.
QString PresetLibraryEditor::summaryTextMultiPreset(const QVector<Qel::PresetObject *> &presets) const
{
    QString text = tr("<h3>%n preset(s) selected</h3>", nullptr, presets.size());
    if (presets.isEmpty())
        return text;
    const Qel::DeviceSpecObject *common = presets.first()->deviceSpecObj();
    // A mixture of presets with and without a specification ends here as "different types". The
    // error below is thus reached only when none of them has one.
    for (const Qel::PresetObject *preset : presets)
        if (preset->deviceSpecObj() != common)
            return text + tr("<p>of different types</p>");
    if (!common)
        return text + tr("<p><b>ERROR</b>: Preset contains no device specification</p>");
    text += tr("<p>of type <b>%1</b></p>").arg(common->title().toHtmlEscaped());
    if (common->spec().category == Category::SpeakerSystem)
        text += buildRiggingInfo(common);
    return text;
}

// Lists the components of a speaker system with their angles, in the order of the specification. A
// system without rigging gives an empty string, so callers can append the result without a check.
QString PresetLibraryEditor::buildRiggingInfo(const Qel::DeviceSpecObject *spec) const
{
    Q_ASSERT(spec);
    const Qel::SpeakerSystemDescription system = spec->speakerSystemDescription();
    if (!system.hasRigging())
        return QString();
    QString list = QStringLiteral("<ol>");
    for (const Qel::DeviceSpec::Component &component : spec->spec().components) {
        const QString name =
            system.geometryForId(Qel::SpeakerSystemDescription::ComponentId(component.first)).name;
        // The angle is written with one decimal in the user's number format: 12.34 becomes "12.3"
        // in an English locale and "12,3" in a German one.
        list += tr("<li>%1 (at %2\u00B0)</li>").arg(name.toHtmlEscaped(), QLocale().toString(component.second, 'f', 1));
    }
    return list + QStringLiteral("</ol>");
}

// Starts the in-place edit of a preset's name on behalf of the library model.
void PresetLibraryEditor::onRenameRequested(const Qel::PresetObject *preset)
{
    const int row = m_search->rowForPreset(preset);
    // The validator has to know the preset before the editor opens, as the name is checked with
    // respect to the preset being edited.
    m_validator->setCurrentlyEdited(preset);
    const QModelIndex index = m_search->index(row, 0);
    m_table->setCurrentIndex(index);
    // A preset hidden by the current search may have no row in the filter. The index is then
    // invalid and no editor opens.
    if (index.isValid())
        m_table->edit(index);
}

void PresetLibraryEditor::onDownloadFailed(const QString &html)
{
    // A failed download ends the busy state too. This comes first, so that the animation is not
    // left running behind the message.
    m_busy->setBusy(false);
    Prompter::current().tell(this, Prompter::Icon::Critical, tr("Preset Download Failed"),
                             tr("<h3>Failed to download presets from device:</h3> %1").arg(html));
}

// Only informs the user; the editor's own state stays as it is.
void PresetLibraryEditor::onSourceIdentificationFailed()
{
    Prompter::current().tell(
        this, Prompter::Icon::Critical, tr("Failed to Determine Source Configuration"),
        tr("The preset cannot be copied to this scenario, as the configuration of the source device could not be "
           "determined unambiguously. It may be needed to identify the source device in this scenario."));
}
