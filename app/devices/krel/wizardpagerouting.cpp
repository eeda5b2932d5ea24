/*
 * Edits one channel of a preset working copy through a name field, a colour button, an output
 * widget and an input mix widget. Name and colour are bound by the connector to addresses below
 * the channel, while the two widgets are filled by initializePage() and written back by commit().
 * In between, a change of the outputs is passed on to the input mix, and value changes in the
 * working copy refresh names and fallbacks in the widgets. That refresh runs only while m_active
 * is set, which is from the end of initializePage() until cleanupPage().
 */
#include "app/devices/krel/wizardpagerouting.h"

#include "app/devices/krel/inputmixwidget.h"
#include "app/devices/krel/outputconfigurationwidget.h"
#include "qel/preset/channelconsistency.h"
#include "qel/preset/devicestringvalidator.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/project/xoverpresetlistmodel.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/preset/dpreset.h"
#include "zangui/connector/uipresetconnector.h"
#include "zangui/editors/colourbutton.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"
#include "zan/preset/treetags.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace KrelCon {
namespace {

QLabel *styledLabel(const QString &name, const QString &text, const char *style)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setProperty("vid4_style", QString::fromLatin1(style));
    return label;
}

QFrame *line(const QString &name)
{
    auto *frame = new QFrame;
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

} // namespace

// The text given to the preset label is a placeholder; initializePage() replaces it with the name
// found for the channel.
WizardPageRouting::WizardPageRouting(Zan::DPreset *working, const Zan::TIAddr &channel,
                                     const Qel::XoverPresetListModel *model, bool defaultMode, bool danteAvailable,
                                     QWidget *parent)
    : QWizardPage(parent),
      m_working(working),
      m_model(model),
      m_channel(channel),
      m_connector(new ZanGui::UiPresetConnector(working)),
      m_defaultMode(defaultMode),
      m_nameEdit(new QLineEdit),
      m_colourButton(new ZanGui::ColourButton),
      m_presetName(styledLabel(QStringLiteral("presetNameLabel"), QStringLiteral("R40 Front"), "primary")),
      m_changePreset(new QPushButton(tr("Change"))),
      m_outputs(new OutputConfigurationWidget),
      m_inputMix(new InputMixWidget)
{
    setObjectName(QStringLiteral("KrelCon__WizardPageRouting"));
    setTitle(tr("Please configure your inputs and outputs"));
    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    m_nameEdit->setProperty("blockPos", QStringLiteral("left"));
    m_colourButton->setObjectName(QStringLiteral("colourButton"));
    m_colourButton->setProperty("blockPos", QStringLiteral("right"));
    m_changePreset->setObjectName(QStringLiteral("changePresetButton"));
    m_changePreset->setProperty("vid4_style", QStringLiteral("text"));
    m_outputs->setObjectName(QStringLiteral("outConfigWidget"));
    m_inputMix->setObjectName(QStringLiteral("inputMixWidget"));
    // The casts give the braced list one element type; with two different pointer types the loop
    // could not deduce it.
    for (QWidget *embedded : {static_cast<QWidget *>(m_outputs), static_cast<QWidget *>(m_inputMix)})
        embedded->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    grid->setHorizontalSpacing(9);
    grid->addWidget(styledLabel(QStringLiteral("label"), tr("Channel Name"), "secondary"), 0, 0);
    grid->addWidget(styledLabel(QStringLiteral("label_2"), tr("Speaker Preset"), "secondary"), 0, 1);
    auto *nameRow = new QHBoxLayout;
    nameRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    nameRow->setSpacing(0);
    nameRow->addWidget(m_nameEdit);
    nameRow->addWidget(m_colourButton);
    grid->addLayout(nameRow, 2, 0);
    auto *presetRow = new QHBoxLayout;
    presetRow->setObjectName(QStringLiteral("horizontalLayout"));
    presetRow->addWidget(m_presetName);
    presetRow->addWidget(m_changePreset);
    grid->addLayout(presetRow, 2, 1);
    grid->addWidget(line(QStringLiteral("line")), 4, 0, 1, 2);
    grid->addWidget(styledLabel(QStringLiteral("label_4"), tr("<h3>Output Configuration</h3>"), "heading"), 5, 0);
    grid->addWidget(m_outputs, 6, 0, 1, 2);
    grid->addWidget(line(QStringLiteral("line_2")), 7, 0, 1, 2);
    grid->addWidget(styledLabel(QStringLiteral("label_5"), tr("<h3>Input Mix</h3>"), "heading"), 8, 0);
    grid->addWidget(m_inputMix, 9, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    m_outputs->setAccentChannel(m_channel);
    m_inputMix->setAccentChannel(m_channel);
    m_inputMix->setDanteAvailable(danteAvailable);
    connect(m_outputs, &OutputConfigurationWidget::configurationChanged, this,
            &WizardPageRouting::onOutputConfigurationChanged);

    // QLineEdit does not take ownership of its validator, so the page is made the parent.
    auto *validator = new Qel::DeviceStringValidator(this);
    validator->setValidationStrategy(DAGlobalBin::SpecVYK260K, Qel::DeviceStringValidator::PresetName);
    m_nameEdit->setValidator(validator);
    ZanGui::registerLineEditForStyleUpdate(m_nameEdit);
    m_connector->addBox(m_nameEdit, m_channel.child(Zan::NameTag));
    m_connector->addBox(m_colourButton, m_channel.child(Zan::ColourTag));
    m_colourButton->setButtonText(tr("Color..."));
    m_colourButton->setDialogText(tr("Pick Channel Color..."));

    // Connected for the whole life of the page; onPresetValueChanged() itself drops what arrives
    // while the page is inactive.
    connect(m_working, &Zan::DPreset::valueChanged, this, &WizardPageRouting::onPresetValueChanged);
    connect(m_changePreset, &QPushButton::clicked, this, &WizardPageRouting::presetChangeRequested);
}

// The connector belongs to the working copy; a page that goes first takes it along.
WizardPageRouting::~WizardPageRouting()
{
    // The pointer reads null if the working copy has already destroyed the connector, and deleting
    // null does nothing.
    delete m_connector.data();
}

// The order matters: defaults and consistency change the working copy first, then the label, the
// widgets and the connector read the result. In default mode the default name and colour are
// written again on each call, so also when the user went back and picked another preset.
void WizardPageRouting::initializePage()
{
    const Zan::XoverPresetInfoProvider::Info info = Qel::Amp2::infoForChannel(m_working, m_channel, *m_model);
    if (m_defaultMode)
        initPresetDefaultValues(info);
    Qel::Amp2::restoreChannelConsistency(m_working, m_channel, info, true);
    m_presetName->setText(Qel::Amp2::fullPresetName(info));
    m_inputMix->readPreset(m_working);
    m_outputs->readPreset(m_working, *m_model);
    m_connector->updateUiFromPreset();
    // Set last, so that on entry the writes above do not reach the widgets one by one through
    // onPresetValueChanged().
    m_active = true;
}

// QWizard calls this when the user leaves with Back; the values already in the working copy stay
// there.
void WizardPageRouting::cleanupPage()
{
    m_active = false;
}

// Depends on the outputs alone. The wizard asks again when onOutputConfigurationChanged() emits
// completeChanged().
bool WizardPageRouting::isComplete() const
{
    return m_outputs->isConsistent();
}

Zan::TIAddr WizardPageRouting::commit()
{
    m_outputs->writeToPreset(m_working);
    m_inputMix->writeToPreset(m_working);
    m_connector->submitPassiveBoxValues();
    // The item is remembered before the channels are reordered, because its index may change. If
    // channel 3 moves to place 1, m_channel still says 3, while the item yields the new address.
    // Callers must go on with the returned address.
    const Zan::TreeItem *item = m_working->itemForAddress(m_channel);
    Qel::Amp2::completeAndOrderChannelsByOutput(m_working);
    return m_working->addressForItem(item);
}

// The input mix shows formulas for the outputs in use, so it has to follow each change of the
// output selection.
void WizardPageRouting::onOutputConfigurationChanged()
{
    m_inputMix->setChannelFormulas(m_outputs->outputSelection());
    emit completeChanged();
}

void WizardPageRouting::onPresetValueChanged(const Zan::TIAddr &address)
{
    // The test for an empty address must come before last(), which needs at least one element.
    if (!m_active || address.isEmpty())
        return;
    const QString &tag = address.last().first;
    // A name counts only if its address runs through an input; other names in the preset are
    // ignored. A colour counts wherever it changes.
    if ((tag == Zan::NameTag && address.contains(Zan::InputTag)) || tag == Zan::ColourTag) {
        m_outputs->updateChannelNames(m_working);
        m_inputMix->updateChannelNames(m_working);
    } else if (tag == Zan::FallbackToAnalogTag || tag == Zan::FallbackToAesTag) {
        m_inputMix->updateFallbacks(m_working);
    }
}

void WizardPageRouting::initPresetDefaultValues(const Zan::XoverPresetInfoProvider::Info &info)
{
    // A product line called "X" gives the name "My X". The colour is looked up with the number in
    // the last element of the channel address, so channel 2 asks for colour 2.
    m_working->writeValue(m_channel.child(Zan::NameTag), tr("My %1").arg(info.productLineName), true);
    m_working->writeValue(m_channel.child(Zan::ColourTag),
                          ZanGui::GlobalStyleParams::instance()->getColour(m_channel.last().second), false);
}

} // namespace KrelCon
