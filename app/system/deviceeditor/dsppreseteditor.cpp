/*
 * Shows a preset as a tool box with a page per channel in use, each with a grid of controls above
 * an equaliser table. setPreset listens to the preset and sorts its signals: structural changes
 * rebuild the pages through updateUiStructure, while names, mutes and speaker presets only refresh
 * headings, button styles or texts. Those refreshes walk lists of editors and buttons that belong
 * to the present pages, so a rebuild empties the lists first.
 */
#include "app/system/deviceeditor/dsppreseteditor.h"

#include "app/logging.h"
#include "app/system/kit/plotutilities.h"
#include "qel/preset/designcomparison.h"
#include "qel/preset/logicalchannels.h"
#include "qel/preset/mutestates.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/scenario/deviceobject.h"
#include "qel/speakers/dsddddfacade.h"
#include "qel/project/xoverpresetlistmodel.h"
#include "qel/store/scenario.h"
#include "qel/store/scenariofieldkeys.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treetags.h"
#include "zan/preset/treeaddresses.h"
#include "zangui/connector/uipresetconnector.h"
#include "zangui/delegates/fixedrelativecolumnsizetableview.h"
#include "zangui/delegates/styledeqtabledelegate.h"
#include "zangui/editors/delay192editor.h"
#include "zangui/editors/delayeditor.h"
#include "zangui/models/eqtablemodel.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"

#include <QGridLayout>
#include <QPushButton>
#include <QToolBox>
#include <QVBoxLayout>

namespace {

// The system-design preset of the logical-channel amplifiers.
constexpr Zan::PresetTypeId LogicalChannelPresetType = 4001;

// Built on first use, once the style exists, and kept.
const QIcon &pageIcon(bool current)
{
    static QIcon up, down;
    QIcon &icon = current ? up : down;
    if (icon.isNull()) {
        if (const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance())
            icon = style->icon(current ? QStringLiteral("chevronup32") : QStringLiteral("chevrondown32"),
                               Zan::IconColourScheme::Table);
    }
    return icon;
}

bool lastTagIs(const Zan::TIAddr &addr, const QString &tag)
{
    // Only the tag of the last element counts, so the outputs of different channels match alike;
    // last() needs the check for an empty address.
    return !addr.isEmpty() && addr.last().first == tag;
}

} // namespace

DspPresetEditor::DspPresetEditor(QWidget *parent)
    : QWidget(parent)
    , m_toolBox(new QToolBox(this))
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_toolBox);
}

DspPresetEditor::~DspPresetEditor()
{
    m_connector.reset();
    if (m_toolBox)
        m_toolBox->deleteLater();
}

void DspPresetEditor::init(const AbstractConWindowFactory *factory, Qel::DeviceMapper *mapper,
                           std::shared_ptr<Qel::DsdDddFacade> facade, const Qel::Scenario *scenario)
{
    // Without a factory (no controller windows in this build) the speaker-preset dialog is not offered.
    Q_ASSERT(mapper && facade && scenario);
    m_factory = factory;
    m_mapper = mapper;
    m_facade = std::move(facade);
    m_scenario = scenario;
    connect(scenario, &Zan::SqlSingeltonTable::somethingChanged, this, [this](const QString &key) {
        if (key == QLatin1String("temperature"))
            updateDelayEditorTemperatures();
    });
    if (Qel::XoverPresetListModel *presets = m_facade->xpilModel())
        connect(presets, &QAbstractItemModel::modelReset, this, &DspPresetEditor::updateXovPresetTexts);
}

void DspPresetEditor::setDevice(Qel::DeviceObject *device)
{
    Q_ASSERT(device);
    m_device = device;
    // A device without a preset leads to an empty box; one that shares the preset already shown
    // causes no rebuild.
    setPreset(device->preset());
}

void DspPresetEditor::setPreset(Zan::DPreset *preset)
{
    if (preset == m_preset)
        return;
    // Drops the lambda connection too, since this editor is its context object.
    if (m_preset)
        disconnect(m_preset, nullptr, this, nullptr);
    m_preset = preset;
    if (preset) {
        connect(preset, &Zan::DPreset::presetChanged, this, &DspPresetEditor::updateUiStructure);
        // Only a change directly below the device can add or remove channels, so deeper ones cause
        // no rebuild.
        connect(preset, &Zan::DPreset::structureChanged, this, [this](const Zan::TIAddr &parent) {
            if (lastTagIs(parent, Zan::DeviceTag))
                updateUiStructure();
        });
        connect(preset, &Zan::DPreset::valueChanged, this, &DspPresetEditor::onPresetValueChanged);
    }
    updateUiStructure();
}

void DspPresetEditor::onPresetValueChanged(const Zan::TIAddr &addr)
{
    // The base preset must match as a whole address, while name, mute and solo match in any
    // channel by their last tag. The speaker preset reference is looked for anywhere in the
    // address, as values below it count too.
    if (addr == Zan::TIAddr{Zan::ContextTag, Zan::BasePresetTag})
        updateUiStructure();
    if (lastTagIs(addr, Zan::NameTag))
        updateToolBoxHeadings();
    if (lastTagIs(addr, Zan::MuteTag) || lastTagIs(addr, Zan::SoloTag))
        updateMuteButtonStyles();
    if (addr.contains(Zan::SpeakerPresetRefTag))
        updateXovPresetTexts();
}

ZanGui::EqTableModel *DspPresetEditor::currentEqModel() const
{
    // Page i belongs to model i, because updateUiStructure adds both in the same order. The index
    // is -1 for an empty box, and during a rebuild the old box can have more pages than there are
    // models.
    const int index = m_toolBox->currentIndex();
    if (index < 0 || index >= m_eqModels.size())
        return nullptr;
    return m_eqModels.at(index);
}

QString DspPresetEditor::currentEqName() const
{
    return m_toolBox->itemText(m_toolBox->currentIndex());
}

void DspPresetEditor::updateUiStructure()
{
    // These point into pages about to be retired; they are emptied first so that no refresh
    // reaches widgets waiting for deletion.
    m_eqModels.clear();
    m_delayEditors.clear();
    m_delay192Editors.clear();
    m_muteButtons.clear();
    m_speakerPresetButtons.clear();

    // The old box goes with its pages, later: this may run inside one of their signals.
    auto *box = new QToolBox(this);
    // replaceWidget hands back the old layout item, which the caller owns; deleting it leaves the
    // old box itself alive.
    delete m_layout->replaceWidget(m_toolBox, box);
    m_toolBox->hide();
    m_toolBox->deleteLater();
    m_toolBox = box;

    if (!m_preset) {
        m_connector.reset();
        return;
    }
    m_connector = std::make_unique<ZanGui::UiPresetConnector>(m_preset, nullptr);

    Zan::TIBAddr channels{Zan::DeviceTag, Zan::InputTag, Zan::TIBAddr::Wildcard{}};
    channels << Zan::everyOutput();
    const QVector<Zan::TIAddr> hidden = m_preset->presetTypeId() == LogicalChannelPresetType
                                            ? Qel::Amp2::unusedChannelAddrs(m_preset)
                                            : QVector<Zan::TIAddr>();
    for (const Zan::TIAddr &channel : m_preset->compileAddrs(channels)) {
        // Inputs skip this test; an output gets a page only if its active value exists and is
        // true.
        if (lastTagIs(channel, Zan::OutputTag)) {
            const Zan::TIAddr active = channel.child(Zan::ActiveTag);
            if (!m_preset->hasAddress(active) || !m_preset->readValue(active).toBool())
                continue;
        }
        if (hidden.contains(channel))
            continue;
        QWidget *page = buildChannelWidget(channel);
        // Skipped channels make page numbers differ from channel numbers, so the page carries its
        // address, which updateToolBoxHeadings reads back. With the first of two outputs inactive,
        // the second stands one page earlier than it otherwise would.
        page->setProperty("channel", QVariant::fromValue(channel));
        m_toolBox->insertItem(-1, page, QIcon(), Qel::Kep::fullChannelName(m_preset, channel));
    }
    // Connected only now, because inserting the first page already changes the current index and
    // would announce an EQ before the build is done.
    connect(m_toolBox, &QToolBox::currentChanged, this, [this] {
        updateToolBoxIcons();
        emit currentEqChanged();
    });
    updateToolBoxIcons();
    updateDelayEditorTemperatures();
    m_connector->updateUiFromPreset();
    updateMuteButtonStyles();
    updateXovPresetTexts();
    // Sent last, so that a listener asking for the current model finds the finished pages and
    // values.
    emit currentEqChanged();
}

QWidget *DspPresetEditor::buildChannelWidget(const Zan::TIAddr &channel)
{
    auto *table = new ZanGui::FixedRelativeColumnSizeTableView(this);
    Kos::Kep::prepareTableView(table);
    // Maximum keeps the table from growing past its size hint; the stretches around the grid take
    // up the spare height.
    table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    // Owned by the table, which the page takes in through its layout, so the model in m_eqModels
    // lives as long as its page.
    auto *model = new ZanGui::EqTableModel(table);
    model->setAddress(m_preset, channel);
    table->setModel(model);
    auto *delegate = new ZanGui::StyledEqTableDelegate(table);
    table->setItemDelegate(delegate);
    table->setProperty("hasHeader", true);
    table->setRelColumnWidths(m_eqColumnWidths);
    connect(delegate, &ZanGui::StyledEqTableDelegate::elementHovered, this, &DspPresetEditor::eqElementHovered);
    m_eqModels.append(model);

    auto *grid = new QGridLayout;
    int row = 0;
    // Each helper gets the next free grid row and returns the one for its successor, so the order
    // of calls is the order on the page.
    row = addSpeakerPresetCtlIfAvailable(channel, grid, row);
    row = addMetaCtlIfAvailable(channel, grid, row);
    row = addGainCtlIfAvailable(channel, grid, row);
    row = addDelayCtlIfAvailable(channel, grid, row);
    row = addDelay192CtlIfAvailable(channel, grid, row);
    row = addFirCtlIfAvailable(channel, grid, row);
    row = addSMPCtlIfAvailable(channel, grid, row);
    row = addOutputCtlsIfAvailable(channel, grid, row);
    addBypassEqCtlIfAvailable(channel, grid, row, table);

    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(table);
    return page;
}

void DspPresetEditor::updateToolBoxHeadings()
{
    if (!m_preset)
        return;
    for (int i = 0; i < m_toolBox->count(); ++i) {
        const auto channel = m_toolBox->widget(i)->property("channel").value<Zan::TIAddr>();
        m_toolBox->setItemText(i, Qel::Kep::fullChannelName(m_preset, channel));
    }
}

void DspPresetEditor::updateToolBoxIcons()
{
    // All pages are set, because the one just closed needs the other icon as well.
    for (int i = 0; i < m_toolBox->count(); ++i)
        m_toolBox->setItemIcon(i, pageIcon(i == m_toolBox->currentIndex()));
}

void DspPresetEditor::updateMuteButtonStyles()
{
    if (!m_preset)
        return;
    for (auto it = m_muteButtons.cbegin(); it != m_muteButtons.cend(); ++it) {
        const Qel::Amp2::MuteStates states = Qel::Amp2::muteStatesForChannel(m_preset, it.key());
        if (it->channel)
            ZanGui::setStyleProperty(it->channel, "extMute", states.anySilenced, false);
        // The loop below uses one index for both lists. With four buttons and two states no output
        // button is touched, though the channel's own button has been styled by then.
        if (it->outputs.size() != states.outputSilenced.size()) {
            qCWarning(lcApp) << "Channel" << it.key().toString() << "unexpected nOutput mismatch:" << it->outputs.size()
                             << "buttons, " << states.outputSilenced.size() << "chans";
            continue;
        }
        for (int i = 0; i < it->outputs.size(); ++i)
            ZanGui::setStyleProperty(it->outputs.at(i), "extMute", states.outputSilenced.at(i) != 0, false);
    }
}

void DspPresetEditor::updateXovPresetTexts()
{
    if (!m_preset || !m_facade)
        return;
    for (auto it = m_speakerPresetButtons.cbegin(); it != m_speakerPresetButtons.cend(); ++it)
        it.value()->setText(Qel::Amp2::fullPresetName(Qel::Amp2::infoForChannel(m_preset, it.key(), *m_facade)));
}

double DspPresetEditor::temperature() const
{
    // Without a scenario the delay editors still get a value, 20.
    return m_scenario ? m_scenario->get(Qel::ScenarioField::Temperature) : 20.0;
}

void DspPresetEditor::updateDelayEditorTemperatures()
{
    // Also runs after each rebuild, since new editors have not been told the temperature yet.
    const double t = temperature();
    for (ZanGui::DelayEditor *editor : qAsConst(m_delayEditors))
        editor->setTemperature(t);
    for (ZanGui::Delay192Editor *editor : qAsConst(m_delay192Editors))
        editor->setTemperature(t);
}
