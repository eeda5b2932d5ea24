// The rows of one channel page of the DSP preset editor and the two channel actions they offer.

#include "app/system/deviceeditor/dsppreseteditor.h"

#include "app/common/abstractconwindowfactory.h"
#include "app/common/modulename.h"
#include "qel/mapping/devicemapper.h"
#include "qel/mapping/presetprovidera2o.h"
#include "qel/preset/channelconsistency.h"
#include "qel/preset/devicestringvalidator.h"
#include "qel/preset/logicalchannels.h"
#include "qel/scenario/deviceobject.h"
#include "qel/speakers/dsddddfacade.h"
#include "qel/speakers/presetwriters.h"
#include "qel/sync/spprsel.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/treetags.h"
#include "zan/preset/treeaddresses.h"
#include "zangui/connector/connectorfunctions.h"
#include "zangui/connector/uipresetconnector.h"
#include "zangui/editors/colourbutton.h"
#include "zangui/editors/delay192editor.h"
#include "zangui/editors/delayeditor.h"
#include "zangui/input/cautiousboxes.h"
#include "zangui/input/lineedit.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Presets of this type id are the ones whose channel pages get the Speaker Preset row.
constexpr Zan::PresetTypeId LogicalChannelPresetType = 4001;

QIcon buttonIcon(const QString &name)
{
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    return style ? style->icon(name, Zan::IconColourScheme::Button) : QIcon();
}

// The last element of the address decides: its first member is the tag, its second the index.
// Emptiness is tested first because an empty address has no last element.
bool isInput(const Zan::TIAddr &channel)
{
    return !channel.isEmpty() && channel.last().first == Zan::InputTag;
}

// Fades the widget while the condition holds, starting from its current state.
void fadeWhile(QWidget *widget, double opacity, QAbstractButton *button, bool whenChecked)
{
    // The effect belongs to the widget and is the context of the connection below, so the
    // connection ends when the widget goes or gets another effect.
    auto *effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(opacity);
    widget->setGraphicsEffect(effect);
    // toggled reports changes only, so the state the button already has must be applied here. With
    // whenChecked false and an unchecked button, false == false enables the effect and the widget
    // starts faded.
    effect->setEnabled(button->isChecked() == whenChecked);
    QObject::connect(button, &QAbstractButton::toggled, effect,
                     [effect, whenChecked](bool checked) { effect->setEnabled(checked == whenChecked); });
}

} // namespace

// Both addresses must be in the preset's description, so the answer holds for the whole preset and
// not for one channel. A preset without a description counts as no. m_preset itself must be set,
// as it is not tested here.
bool DspPresetEditor::feedsOutputsByReference() const
{
    const Zan::PresetDescription *description = m_preset->presetDescription();
    return description && description->hasAddress(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, Zan::InputRefTag})
        && description->hasAddress(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, Zan::SpeakerComponentChannelIdTag});
}

QPushButton *DspPresetEditor::makeMuteButton(const Zan::TIAddr &addr)
{
    auto *button = new QPushButton(this);
    if (const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance())
        button->setIcon(style->muteButtonIcon());
    button->setToolTip(tr("Mute"));
    button->setProperty("vid4_style", QStringLiteral("mute"));
    m_connector->addBox(button, addr);
    button->setCheckable(true);
    return button;
}

QPushButton *DspPresetEditor::makeSoloButton(const Zan::TIAddr &addr)
{
    auto *button = new QPushButton(tr("S"), this);
    button->setToolTip(tr("Solo"));
    button->setProperty("vid4_style", QStringLiteral("action"));
    m_connector->addBox(button, addr);
    button->setCheckable(true);
    return button;
}

// Depends on the preset's type, not on an address of the channel. The text button opens the preset
// dialog for the channel; the minus button asks and then deletes the channel.
int DspPresetEditor::addSpeakerPresetCtlIfAvailable(const Zan::TIAddr &channel, QGridLayout *grid, int row)
{
    if (m_preset->presetTypeId() != LogicalChannelPresetType)
        return row;
    auto *text = new QPushButton(this);
    text->setProperty("vid4_style", QStringLiteral("text"));
    auto *minus = new QPushButton(buttonIcon(QStringLiteral("minus32")), QString(), this);
    auto *layout = new QHBoxLayout;
    layout->addWidget(text);
    layout->addStretch(0);
    layout->addWidget(minus);
    connect(text, &QPushButton::clicked, this, [this, channel] { runSpeakerPresetDialog(channel); });
    // runSpeakerPresetDialog does nothing without a factory, so the button is disabled and its
    // tool tip names the absent module. Deleting needs no factory and stays possible.
    if (!m_factory) {
        text->setEnabled(false);
        text->setToolTip(moduleAbsentText(tr("Controller Windows")));
    }
    connect(minus, &QPushButton::clicked, this, [this, channel] { checkedDeleteAddr(channel); });
    // The button gets no caption here. insert replaces an older entry for the same channel, so a
    // rebuilt page does not leave an old pointer under that key.
    m_speakerPresetButtons.insert(channel, text);
    grid->addWidget(new QLabel(tr("Speaker Preset")), row, 0);
    grid->addLayout(layout, row, 1);
    return row + 1;
}

int DspPresetEditor::addMetaCtlIfAvailable(const Zan::TIAddr &channel, QGridLayout *grid, int row)
{
    const Zan::TIAddr name = channel.child(Zan::NameTag);
    const Zan::TIAddr colour = channel.child(Zan::ColourTag);
    if (!m_preset->hasAddress(name) || !m_preset->hasAddress(colour))
        return row;
    auto *edit = new ZanGui::LineEdit(this);
    auto *validator = new Qel::DeviceStringValidator(this);
    // m_device is a guarded pointer and may be null; a default spec then stands in, so the
    // validator has a strategy in either case.
    validator->setValidationStrategy(m_device ? m_device->deviceSpecMini() : Zan::DeviceSpecMini(),
                                     Qel::DeviceStringValidator::PresetName);
    edit->setValidator(validator);
    edit->setProperty("blockPos", QStringLiteral("left"));
    ZanGui::registerLineEditForStyleUpdate(edit);
    m_connector->addBox(edit, name);
    auto *button = new ZanGui::ColourButton(this);
    button->setProperty("blockPos", QStringLiteral("right"));
    button->setDialogText(tr("Pick Channel Colour..."));
    m_connector->addBox(button, colour);
    auto *layout = new QHBoxLayout;
    layout->setSpacing(0);
    layout->addWidget(edit);
    layout->addWidget(button);
    grid->addWidget(new QLabel(tr("Name/Colour")), row, 0);
    grid->addLayout(layout, row, 1);
    return row + 1;
}

int DspPresetEditor::addGainCtlIfAvailable(const Zan::TIAddr &channel, QGridLayout *grid, int row)
{
    const Zan::TIAddr gain = channel.child(Zan::GainTag);
    if (!m_preset->hasAddress(gain))
        return row;
    auto *box = new ZanGui::CautiousDoubleSpinBox(this);
    box->setSuffix(QStringLiteral(" dB"));
    box->setDecimals(1);
    // With keyboard tracking off the box does not emit valueChanged while a number is being typed:
    // entering -12 does not announce -1 on the way.
    box->setKeyboardTracking(false);
    m_connector->addBox(box, gain);
    // initBoxRange is given the box alone, so addBox must have tied it to its address first.
    m_connector->initBoxRange(box);
    grid->addWidget(new QLabel(tr("Gain")), row, 0);
    grid->addWidget(box, row, 1);
    return row + 1;
}

int DspPresetEditor::addDelayCtlIfAvailable(const Zan::TIAddr &channel, QGridLayout *grid, int row)
{
    const Zan::TIAddr delay = channel.child(Zan::DelayTag);
    if (!m_preset->hasAddress(delay))
        return row;
    auto *editor = new ZanGui::DelayEditor(this);
    editor->setElementsShown(true, false, false, true);
    editor->setCoarse(true);
    editor->setAltElementsReadOnly(false);
    m_delayEditors.append(editor);
    m_connector->addBox(editor, delay);
    m_connector->initBoxRange(editor);
    grid->addWidget(new QLabel(tr("Delay")), row, 0);
    grid->addWidget(editor, row, 1);
    return row + 1;
}

// Two forms of one row: with a bypass address the label becomes a check box that switches the
// delay, without one it is plain text. The editor lands in column 1 either way.
int DspPresetEditor::addDelay192CtlIfAvailable(const Zan::TIAddr &channel, QGridLayout *grid, int row)
{
    const Zan::TIAddr delay = channel.child(Zan::Delay192Tag);
    if (!m_preset->hasAddress(delay))
        return row;
    auto *editor = new ZanGui::Delay192Editor(this);
    m_delay192Editors.append(editor);
    m_connector->addBox(editor, delay);
    m_connector->initBoxRange(editor);
    const Zan::TIAddr bypass = channel.child(Zan::BypassDelayTag);
    if (m_preset->hasAddress(bypass)) {
        auto *box = new QCheckBox(tr("Delay"), this);
        m_connector->addBox(box, bypass);
        // The address stores bypass while the box says Delay, so the value is inverted both ways.
        // Bypass true gives an unchecked box, and fadeWhile with whenChecked false then dims the
        // editor to 0.6. fadeWhile reads the box at once, which is why it comes after the binding.
        // The editor is only dimmed, not disabled.
        m_connector->setUiTransformationsForBox(box, ZanGui::invert, ZanGui::invert);
        fadeWhile(editor, m_dimmedOpacity, box, false);
        grid->addWidget(box, row, 0);
    } else {
        grid->addWidget(new QLabel(tr("Delay")), row, 0);
    }
    grid->addWidget(editor, row, 1);
    return row + 1;
}

// Offered on input channels only. The row does not edit the filter: it links to Auto EQ and can
// reset it.
int DspPresetEditor::addFirCtlIfAvailable(const Zan::TIAddr &channel, QGridLayout *grid, int row)
{
    const Zan::TIAddr fir = channel.child(Zan::FirTag);
    if (!isInput(channel) || !m_preset->hasAddress(fir))
        return row;
    auto *label = new QLabel(this);
    label->setTextFormat(Qt::RichText);
    label->setText(tr("FIR (set via <a href=\"#\">Auto EQ</a>)"));
    connect(label, &QLabel::linkActivated, this, &DspPresetEditor::autoEqDialogRequested);
    static const QIcon recycle = buttonIcon(QStringLiteral("recycle32"));
    auto *button = new QPushButton(recycle, tr("Reset FIR"), this);
    connect(button, &QPushButton::clicked, this, [this, fir] {
        // The click may come after the preset was destroyed, which leaves the guarded pointer
        // null. fir is captured by value because the local is gone by then.
        if (m_preset)
            Qel::Kep::resetFirFilter(m_preset, fir);
    });
    grid->addWidget(label, row, 0);
    grid->addWidget(button, row, 1);
    return row + 1;
}

int DspPresetEditor::addSMPCtlIfAvailable(const Zan::TIAddr &channel, QGridLayout *grid, int row)
{
    const Zan::TIAddr mute = channel.child(Zan::MuteTag);
    if (!m_preset->hasAddress(mute))
        return row;
    const Zan::TIAddr solo = channel.child(Zan::SoloTag);
    const Zan::TIAddr polarity = channel.child(Zan::PhaseInversionTag);
    const bool hasSolo = m_preset->hasAddress(solo);
    const bool hasPolarity = m_preset->hasAddress(polarity);
    auto *layout = new QHBoxLayout;
    if (hasSolo)
        layout->addWidget(makeSoloButton(solo));
    QPushButton *muteButton = makeMuteButton(mute);
    layout->addWidget(muteButton);
    if (hasPolarity) {
        auto *button = new QPushButton(buttonIcon(QStringLiteral("phaseinvert32")), QString(), this);
        button->setToolTip(tr("Invert Polarity"));
        button->setProperty("vid4_style", QStringLiteral("action"));
        m_connector->addBox(button, polarity);
        button->setCheckable(true);
        layout->addWidget(button);
    }
    // The same condition guards addOutputCtlsIfAvailable, so for such a channel one m_muteButtons
    // entry collects the channel's button and those of its outputs.
    if (isInput(channel) && feedsOutputsByReference())
        m_muteButtons[channel].channel = muteButton;
    // The label follows the order of the buttons: all three give Solo/Mute/Polarity, a missing
    // solo gives Mute/Polarity.
    QString text = tr("Mute");
    if (hasSolo)
        text = tr("Solo/") + text;
    if (hasPolarity)
        text += tr("/Polarity");
    grid->addWidget(new QLabel(text), row, 0);
    grid->addLayout(layout, row, 1);
    return row + 1;
}

int DspPresetEditor::addOutputCtlsIfAvailable(const Zan::TIAddr &channel, QGridLayout *grid, int row)
{
    if (!isInput(channel) || !feedsOutputsByReference())
        return row;
    // QMap iterates by ascending key, and the buttons are appended in that order, which gives
    // MuteButtons::outputs the order it promises.
    const QMap<int, Zan::TIAddr> outputs = Qel::Amp2::outputMapForLogicalChannel(m_preset, channel);
    for (const Zan::TIAddr &output : outputs) {
        const Zan::TIAddr mute = output.child(Zan::MuteTag);
        const Zan::TIAddr solo = output.child(Zan::SoloTag);
        // An output lacking either address is passed over without using up a grid row or an entry
        // in outputs.
        if (!m_preset->hasAddress(mute) || !m_preset->hasAddress(solo))
            continue;
        auto *layout = new QHBoxLayout;
        layout->addWidget(makeSoloButton(solo));
        QPushButton *muteButton = makeMuteButton(mute);
        layout->addWidget(muteButton);
        m_muteButtons[channel].outputs.append(muteButton);
        // The index in the address counts from 0 and the label from 1, so index 0 shows as OUT 1.
        grid->addWidget(new QLabel(tr("OUT %1").arg(output.last().second + 1)), row, 0);
        grid->addLayout(layout, row, 1);
        ++row;
    }
    return row;
}

// eqTable is dimmed while the button is checked, the reverse of the Delay box, because this button
// shows the bypass value itself. The table must not be null, as fadeWhile uses it without a test.
int DspPresetEditor::addBypassEqCtlIfAvailable(const Zan::TIAddr &channel, QGridLayout *grid, int row, QWidget *eqTable)
{
    const Zan::TIAddr bypass = channel.child(Zan::BypassEqTag);
    if (!m_preset->hasAddress(bypass))
        return row;
    auto *button = new QPushButton(tr("Bypass EQ"), this);
    button->setCheckable(true);
    m_connector->addBox(button, bypass);
    fadeWhile(eqTable, m_dimmedOpacity, button, true);
    grid->addWidget(new QLabel(tr("Bypass EQ")), row, 0);
    grid->addWidget(button, row, 1);
    return row + 1;
}

void DspPresetEditor::checkedDeleteAddr(const Zan::TIAddr &channel)
{
    if (!m_device || !m_preset)
        return;
    Qel::PresetProviderA2o provider(m_device, m_mapper ? m_mapper->mappedDevice(m_device) : nullptr);
    QMessageBox box(QMessageBox::Question, tr("Apply Changes?"),
                    tr("Delete Channel \"%1\"?").arg(m_preset->readValue(channel.child(Zan::NameTag)).toString()),
                    QMessageBox::NoButton, this);
    auto *deleteButton = new QPushButton(tr("Delete"));
    deleteButton->setProperty("vid4_style", QStringLiteral("destructive"));
    box.addButton(deleteButton, QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.exec();
    // Compared by pointer, since the return value of exec does not identify a custom button.
    // Cancel and Escape both end here.
    if (box.clickedButton() != deleteButton)
        return;
    Zan::DPreset *target = provider.preset();
    if (!target)
        return;
    // The channel is cleared in a private clone, not in m_preset, and the target takes over the
    // finished state in one step. push comes last because it has to act on the filled target.
    const std::unique_ptr<Zan::DPreset> copy(m_preset->clone());
    Qel::Amp2::setChannelToNull(copy.get(), channel);
    target->copyStateFrom(copy.get(), true);
    provider.push();
}

void DspPresetEditor::runSpeakerPresetDialog(const Zan::TIAddr &channel)
{
    if (!m_device || !m_factory)
        return;
    auto provider = std::make_unique<Qel::PresetProviderA2o>(m_device, m_mapper ? m_mapper->mappedDevice(m_device) : nullptr);
    QWidget *dialog = m_factory->openSpeakerPresetSelectionKepDialog(std::move(provider),
                                                                    Qel::SpPrSel::ModeReplace{channel}, m_facade, this);
    // The factory may return no dialog. Otherwise it is closed when the device is destroyed, as
    // its provider was built from that device.
    if (dialog)
        connect(m_device, &QObject::destroyed, dialog, &QWidget::close);
}
