/*
 * Builds the page and binds its widgets to the preset through one connector. buildPrefixWidget
 * makes the eight input pages once and leaves them out of the tab bar; updateGeneralWidgets then
 * adds as many as the preset has inputs and refreshes the values. fillOutputGroupWidget adds the
 * widgets of one output and must run in output order, since the accessors find them by list
 * position. Later changes of input type or sample rate arrive through onPresetValueChanged.
 */
#include "app/designer/pages/eqconfigurationwidget.h"

#include "app/common/prompter.h"
#include "app/designer/document/presetmanager.h"
#include "app/designer/editors/developereqtablemodel.h"
#include "app/designer/editors/eqeditor.h"
#include "app/logging.h"

#include "qel/preset/inputtypes.h"
#include "qel/preset/readsamplerate.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/common/iconcolourscheme.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zangui/connector/uipresetconnector.h"
#include "zangui/editors/delayeditor.h"
#include "zangui/input/cautiousboxes.h"
#include "zangui/style/globalstyleparams.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using Connector = ZanGui::UiPresetConnector;

// The preset type whose delays may take odd sample values.
constexpr Zan::PresetTypeId OddDelayPresetTypeId = 4000;

// Covers the mute and gain of every output; the static builds the address set once, on the first
// call.
const Zan::TIBAddr &outputCopyAddresses()
{
    static const Zan::TIBAddr addresses =
        (Zan::everyOutput({Zan::MuteTag})
            << Zan::everyOutput({Zan::GainTag}));
    return addresses;
}

// The wildcard stands for the input number. copyToPreset names the kind of child to copy, so an
// input's gain and delay are not part of it.
const Zan::TIBAddr &inputCopyAddress()
{
    static const Zan::TIBAddr address = Zan::TIBAddr{Zan::DeviceTag, Zan::InputTag, Zan::TIBAddr::Wildcard{}};
    return address;
}

// Shares of the table width, one per column. The six add up to 1.0, so a change to one has to be
// made up in another.
const QList<double> &eqColumnWidths()
{
    static const QList<double> widths{0.09, 0.3, 0.22, 0.15, 0.15, 0.09};
    return widths;
}

// Sets only unit and precision; the limits come from initBoxRange once the box is bound to its
// address.
ZanGui::CautiousDoubleSpinBox *gainBox(QWidget *parent)
{
    auto *box = new ZanGui::CautiousDoubleSpinBox(parent);
    box->setSuffix(QStringLiteral(" dB"));
    box->setDecimals(1);
    return box;
}

QIcon muteIcon()
{
    return ZanGui::GlobalStyleParams::instance()->icon(QStringLiteral("speaker32"), Zan::IconColourScheme::Button,
                                                       QStringLiteral("speakermute32"));
}

} // namespace

// The base class is constructed first, which is why preset() can already be used to make the
// connector in the initialiser list.
EqConfigurationWidget::EqConfigurationWidget(PresetManager *manager, QWidget *parent)
    : AbstractConfigurationWidget(manager, false, false, parent), m_connector(new Connector(preset(), this)),
      m_inputTabs(new QTabWidget(this))
{
    connect(m_inputTabs, &QTabWidget::currentChanged, this, &EqConfigurationWidget::currentInputChanged);
    // Input 0 stands in for the rest: if the preset has no description for its gain, the whole tab
    // widget is hidden.
    m_connector->addChecker(m_inputTabs, [](Connector::PresetProxy proxy) {
        return proxy.hasAddressDescription(Zan::inputItemAddress(0).child(Zan::GainTag)) ? Connector::Enabled
                                                                                                   : Connector::Hidden;
    });
}

EqConfigurationWidget::~EqConfigurationWidget() = default;

QString EqConfigurationWidget::title() const
{
    return tr("EQ / Gain");
}

QString EqConfigurationWidget::copyActionText() const
{
    return tr("Copy EQs to ...");
}

int EqConfigurationWidget::currentInput() const
{
    return m_inputTabs->currentIndex();
}

void EqConfigurationWidget::setCurrentInput(int input)
{
    m_inputTabs->setCurrentIndex(input);
}

// Has to run just once, as a second call would append eight more pages to the lists and connect
// valueChanged again.
QWidget *EqConfigurationWidget::buildPrefixWidget()
{
    for (int i = 0; i < MaxInputs; ++i) {
        const Zan::TIAddr input = Zan::inputItemAddress(i);
        auto *page = new QWidget(this);
        auto *column = new QVBoxLayout(page);
        auto *form = new QFormLayout;
        auto *gain = gainBox(page);
        auto *delay = new ZanGui::DelayEditor(page);
        form->addRow(tr("Input Gain"), gain);
        form->addRow(tr("Input Delay"), delay);
        // addBox comes before initBoxRange, which is given only the box and so relies on the
        // address bound here.
        m_connector->addBox(gain, input.child(Zan::GainTag));
        m_connector->initBoxRange(gain);
        m_connector->addBox(delay, input.child(Zan::DelayTag));
        m_connector->initBoxRange(delay);

        // One model serves both editors of an input. Their filters split it: NonSpecialOnly for
        // the master EQ, SpecialOnly for the room EQ.
        auto *model = new DeveloperEqTableModel(this);
        // Each editor made in its group: one moved into the styled window later would be polished again.
        auto *masterGroup = new QGroupBox(tr("Master EQ"), page);
        auto *master = new EqEditor(masterGroup);
        master->init(preset(), model, tr("Master EQ"), input, true);
        master->setFilter(EqEditor::NonSpecialOnly);
        master->setColumnWidths(eqColumnWidths());
        auto *roomGroup = new QGroupBox(tr("Room EQ"), page);
        auto *room = new EqEditor(roomGroup);
        room->init(preset(), model, tr("Room EQ"), input, true);
        room->setFilter(EqEditor::SpecialOnly);
        room->setColumnWidths(eqColumnWidths());

        (new QVBoxLayout(masterGroup))->addWidget(master);
        (new QVBoxLayout(roomGroup))->addWidget(room);
        column->addWidget(masterGroup);
        column->addLayout(form);
        column->addWidget(roomGroup);

        // Stays hidden until updateGeneralWidgets puts it in a tab; until then it is a plain child
        // of this widget and would be drawn on top of the page.
        page->hide();
        m_inputPages.append(page);
        m_masterEqEditors.append(master);
        m_roomEqEditors.append(room);
        m_masterEqGroups.append(masterGroup);
        m_inputGains.append(gain);
        m_delayEditors.append(delay);
    }
    connect(preset(), &Zan::DPreset::valueChanged, this, &EqConfigurationWidget::onPresetValueChanged);
    return m_inputTabs;
}

void EqConfigurationWidget::fillOutputGroupWidget(QWidget *container, int output)
{
    const Zan::TIAddr address = Zan::outputItemAddress(output);
    auto *column = new QVBoxLayout(container);
    auto *mute = new QPushButton(tr("Mute"), container);
    mute->setCheckable(true);
    mute->setIcon(muteIcon());
    mute->setProperty("muteButton", true);
    // Lets code that holds only the button find out which output it belongs to.
    mute->setProperty(OutputNoProp, output);
    auto *form = new QFormLayout;
    auto *gain = gainBox(container);
    auto *delay = new ZanGui::DelayEditor(container);
    form->addRow(tr("Gain"), gain);
    form->addRow(tr("Delay"), delay);
    column->addWidget(mute);
    column->addLayout(form);

    m_connector->addBox(mute, address.child(Zan::MuteTag));
    m_connector->addBox(gain, address.child(Zan::GainTag));
    m_connector->initBoxRange(gain);
    // Outputs bind to the post-FIR delay, whereas the inputs above bind to DelayTag, although both
    // use the same editor class.
    m_connector->addBox(delay, address.child(Zan::PostFirDelayTag));
    m_connector->initBoxRange(delay);
    m_muteButtons.append(mute);
    m_outputGains.append(gain);
    // Shares one list with the input delays, because step and sample rate are set on all of them
    // alike. An index into it is therefore not an output number.
    m_delayEditors.append(delay);
}

void EqConfigurationWidget::updateDelayGranularities()
{
    // With preset type 4000 the editors accept 3 samples, for example; with another type odd
    // values are not allowed.
    const bool odd = preset()->presetTypeId() == OddDelayPresetTypeId;
    for (ZanGui::DelayEditor *editor : qAsConst(m_delayEditors))
        editor->setOddValuesAllowed(odd);
}

void EqConfigurationWidget::updateDelayEditorSR()
{
    const double sampleRateHz = Qel::readSamplerate(preset());
    for (ZanGui::DelayEditor *editor : qAsConst(m_delayEditors))
        editor->setSamplerate(sampleRateHz);
}

void EqConfigurationWidget::updateGeneralWidgets()
{
    // Step and sample rate go in before the connector loads the values, so that each delay is
    // shown with the settings of the current preset.
    updateDelayGranularities();
    updateDelayEditorSR();
    m_connector->updateUiFromPreset();

    const int n = Zan::nInputs(preset());
    // Clearing and refilling the tabs moves the current index several times. The blocker keeps
    // these steps from listeners, and one signal is sent at the end if the index really differs.
    const QSignalBlocker blocker(m_inputTabs);
    const int current = m_inputTabs->currentIndex();
    // QTabWidget::clear() takes the pages out without deleting them, so the same eight can be
    // added again. With two inputs, pages 0 and 1 get tabs and pages 2 to 7 are hidden.
    m_inputTabs->clear();
    for (int k = 0; k < MaxInputs; ++k) {
        if (k >= n) {
            m_inputPages.at(k)->hide();
            continue;
        }
        // A preset whose description lacks the input type is not read; type 0 is used for the tab
        // name instead.
        const Zan::TIAddr type = Zan::inputItemAddress(k).child(Zan::InputTypeTag);
        const auto inputType =
            Zan::Inputtype(preset()->presetDescription()->hasAddress(type) ? preset()->readValue(type).toInt() : 0);
        qCDebug(lcApp) << "update input tabs..." << inputType;
        m_inputTabs->addTab(m_inputPages.at(k), Qel::NameForHwInput.value(inputType));
        m_inputPages.at(k)->show();
    }
    // Goes back to the tab chosen before, if it still exists. With tab 3 selected and only two
    // inputs left, the first tab stays current.
    if (current >= 0 && current < m_inputTabs->count())
        m_inputTabs->setCurrentIndex(current);
    // In that example 0 differs from 3, so the signal goes out. It also does on the first fill,
    // when the index moves from -1 to 0.
    if (m_inputTabs->currentIndex() != current)
        emit currentInputChanged();
}

void EqConfigurationWidget::onPresetValueChanged(const Zan::TIAddr &address)
{
    if (address.isEmpty())
        return;
    const QString &tag = address.last().first;
    // Outputs carry an input type as well, so the parent item has to be an input. The level test
    // comes first because it keeps the index level - 2 from going negative.
    if (tag == Zan::InputTypeTag && address.level() >= 2
        && address.at(address.level() - 2).first == Zan::InputTag) {
        const int input = address.at(address.level() - 2).second;
        // Tabs are added in input order without gaps, so the input number is the tab index; inputs
        // without a tab are ignored.
        if (input < m_inputTabs->count())
            m_inputTabs->setTabText(input, Qel::NameForHwInput.value(Zan::Inputtype(preset()->readValue(address).toInt())));
    } else if (tag == Zan::SampleRateTag) {
        updateDelayEditorSR();
    }
}

void EqConfigurationWidget::copyToPreset(Zan::DPreset *target)
{
    Zan::TreeItemAddressHelper::copyValuesB(preset(), target, outputCopyAddresses());
    // The result only tells whether the channel counts differed. What could be matched has been
    // handled by the time a warning appears, and any other result passes without a message.
    const int result =
        Zan::TreeItemAddressHelper::tryCopyItems(preset(), target, inputCopyAddress(), Zan::EqTag);
    if (result == Zan::TreeItemAddressHelper::TargetHadMore)
        Prompter::current().tell(this, Prompter::Icon::Warning, tr("Some target channels could not be set..."),
                                 tr("The target preset has more input channels than this one, therefore not all EQs "
                                    "on the target are set."));
    else if (result == Zan::TreeItemAddressHelper::SourceHadMore)
        Prompter::current().tell(this, Prompter::Icon::Warning, tr("Some channels could not be copied..."),
                                 tr("The target preset has fewer input channels than this one, therefore not all EQs "
                                    "could be copied."));
}
