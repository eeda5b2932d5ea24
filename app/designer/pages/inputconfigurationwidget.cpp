/*
 * Binds device gains, fallbacks and the input choice of each output to the preset through one
 * connector. The list of available inputs in the preset steers the page: checkers use it to hide
 * what the device lacks, and the combos are filled from it. When that list changes, onValueChanged
 * refills the combos first and then lets the connector load the values, because a choice can only
 * be shown once its entry exists.
 */
#include "app/designer/pages/inputconfigurationwidget.h"

#include "app/designer/document/presetmanager.h"

#include "qel/preset/inputtypes.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"
#include "zan/preset/treeaddresses.h"
#include "zangui/connector/uipresetconnector.h"
#include "zangui/input/cautiousboxes.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

namespace {

using Connector = ZanGui::UiPresetConnector;

// Lies under the context, not under the device address that is set as the connector's base.
const Zan::TIAddr &availableInputsAddress()
{
    static const Zan::TIAddr address{Zan::ContextTag, Zan::AvailableInputsTag};
    return address;
}

// Written out from the device tag, since copying works on the preset directly and not through the
// connector with its base address.
const Zan::TIBAddr &copyAddresses()
{
    static const Zan::TIBAddr addresses = (Zan::everyOutput({Zan::InputTypeTag})
        << Zan::TIBAddr{Zan::DeviceTag, Zan::AnalogGainTag}
        << Zan::TIBAddr{Zan::DeviceTag, Zan::AesGainTag}
        << Zan::TIBAddr{Zan::DeviceTag, Zan::UltimoGainTag});
    return addresses;
}

// Compares each entry as a number. An empty list gives false, so a device without listed inputs
// offers nothing.
bool offers(const Connector::PresetProxy &proxy, Zan::Inputtype type)
{
    for (const QVariant &input : proxy.read(availableInputsAddress()).toList()) {
        if (input.toInt() == type)
            return true;
    }
    return false;
}

// Shown when the device offers every one of the inputs, else hidden.
Connector::Checker offering(std::initializer_list<Zan::Inputtype> types)
{
    // Copied into a QList because the array behind an initializer_list ends with the calling
    // expression, while the checker runs later. Given AES and Ultimo, a device that lists only AES
    // gets Hidden.
    const QList<Zan::Inputtype> needed(types);
    return [needed](Connector::PresetProxy proxy) {
        for (Zan::Inputtype type : needed) {
            if (!offers(proxy, type))
                return Connector::Hidden;
        }
        return Connector::Enabled;
    };
}

// The device types whose Dante inputs 3 and 4 run at 48 kHz only.
bool limitsDante34To48kHz(int deviceTypeId)
{
    return deviceTypeId == 145 || deviceTypeId == 152 || deviceTypeId == 155;
}

// The suffix is a parameter because the analog gain is in dB and the digital ones are in dBFS.
ZanGui::CautiousDoubleSpinBox *gainBox(QWidget *parent, const QString &suffix)
{
    auto *box = new ZanGui::CautiousDoubleSpinBox(parent);
    box->setSuffix(suffix);
    box->setDecimals(1);
    return box;
}

} // namespace

InputConfigurationWidget::InputConfigurationWidget(PresetManager *manager, QWidget *parent)
    : AbstractConfigurationWidget(manager, false, false, parent), m_connector(new Connector(preset(), this))
{
    // Addresses handed to addBox leave out the device tag: a plain AnalogGainTag means the analog
    // gain of the device.
    m_connector->setBaseAddr(Zan::TIAddr{Zan::DeviceTag});
}

InputConfigurationWidget::~InputConfigurationWidget() = default;

QString InputConfigurationWidget::title() const
{
    return tr("Inputs");
}

QString InputConfigurationWidget::copyActionText() const
{
    return tr("Copy Input Settings...");
}

QWidget *InputConfigurationWidget::buildPrefixWidget()
{
    m_gains = new QGroupBox(tr("Input Gains"), this);
    auto *form = new QFormLayout(m_gains);
    m_analogGain = gainBox(m_gains, QStringLiteral(" dB"));
    m_aesGain = gainBox(m_gains, QStringLiteral(" dBFS"));
    m_danteGain = gainBox(m_gains, QStringLiteral(" dBFS"));
    auto *aesLabel = new QLabel(tr("AES"), m_gains);
    auto *danteLabel = new QLabel(tr("Dante"), m_gains);
    form->addRow(tr("Analog"), m_analogGain);
    form->addRow(aesLabel, m_aesGain);
    form->addRow(danteLabel, m_danteGain);

    // Analog gain has no checker, so it does not depend on the list of available inputs.
    m_connector->addBox(m_analogGain, Zan::TIAddr{Zan::AnalogGainTag});
    m_connector->addBoxWithChecker(m_aesGain, Zan::TIAddr{Zan::AesGainTag}, offering({Zan::InputAes1}));
    // The label needs the same checker as its box, otherwise it would remain in the form as a row
    // with no field.
    m_connector->addChecker(aesLabel, offering({Zan::InputAes1}));
    m_connector->addBoxWithChecker(m_danteGain, Zan::TIAddr{Zan::UltimoGainTag}, offering({Zan::InputUltimo1}));
    m_connector->addChecker(danteLabel, offering({Zan::InputUltimo1}));
    for (QWidget *box : {static_cast<QWidget *>(m_analogGain), static_cast<QWidget *>(m_aesGain),
                         static_cast<QWidget *>(m_danteGain)})
        m_connector->initBoxRange(box);
    return m_gains;
}

QWidget *InputConfigurationWidget::buildSuffixWidget()
{
    m_fallbacks = new QGroupBox(tr("Fallbacks"), this);
    auto *form = new QFormLayout(m_fallbacks);
    m_aesFallback = new QCheckBox(m_fallbacks);
    m_analogFallback = new QCheckBox(m_fallbacks);
    auto *aesLabel = new QLabel(tr("Use AES as fallback for Ultimo"), m_fallbacks);
    auto *analogLabel = new QLabel(tr("Use Analog as fallback for AES+Ultimo"), m_fallbacks);
    form->addRow(aesLabel, m_aesFallback);
    form->addRow(analogLabel, m_analogFallback);

    // Falling back from Ultimo to AES makes sense only with both present, so box and label share a
    // checker that asks for the two.
    const Connector::Checker both = offering({Zan::InputAes1, Zan::InputUltimo1});
    m_connector->addBoxWithChecker(m_aesFallback, Zan::TIAddr{Zan::FallbackToAesTag}, both);
    m_connector->addChecker(aesLabel, both);
    // No checker of its own: the one on the group hides this row too when the device offers
    // neither AES nor Ultimo.
    m_connector->addBox(m_analogFallback, Zan::TIAddr{Zan::FallbackToAnalogTag});
    m_connector->addChecker(m_fallbacks, [](Connector::PresetProxy proxy) {
        return offers(proxy, Zan::InputAes1) || offers(proxy, Zan::InputUltimo1) ? Connector::Disabled
                                                                                  : Connector::Hidden;
    });
    return m_fallbacks;
}

// Must be called in output order starting at 0, because the lists are later read by output number.
// The combo has no entries until setAvailableInputsForOutput fills it.
void InputConfigurationWidget::fillOutputGroupWidget(QWidget *container, int output)
{
    auto *form = new QFormLayout(container);
    auto *combo = new ZanGui::CautiousComboBox(this);
    ZanGui::dataBox(combo);
    combo->setProperty(OutputNoProp, output);
    auto *userControllable = new QCheckBox(this);
    userControllable->setToolTip(tr("If checked, parameters for this output\nmay later be modified by the user"));
    userControllable->setProperty(OutputNoProp, output);
    form->addRow(tr("From Input"), combo);
    form->addRow(tr("User Controllable Output"), userControllable);

    const Zan::TIAddr outputAddress{Zan::OutputTag, output};
    m_connector->addBox(combo, outputAddress.child(Zan::InputTypeTag));
    m_connector->addBox(userControllable, outputAddress.child(Zan::IsSpecialTag));
    m_inputCombos.append(combo);
    m_userControllable.append(userControllable);
}

// Keeps the order of the preset's list, which becomes the order of the combo entries.
QList<Zan::Inputtype> InputConfigurationWidget::availableInputs() const
{
    QList<Zan::Inputtype> inputs;
    for (const QVariant &input : preset()->readValue(availableInputsAddress()).toList())
        inputs.append(Zan::Inputtype(input.toInt()));
    return inputs;
}

// Requires that fillOutputGroupWidget has already run for this output, as at() does not accept an
// index outside the list.
void InputConfigurationWidget::setAvailableInputsForOutput(int output, const QList<Zan::Inputtype> &inputs)
{
    ZanGui::CautiousComboBox *combo = m_inputCombos.at(output);
    // Clearing the combo and adding the first entry both change its index. Unblocked, that would
    // look like a choice and could reach the preset through the connector.
    const QSignalBlocker blocker(combo);
    combo->clear();
    // The type goes in as item data, so the stored value does not depend on the position or the
    // translated text.
    for (Zan::Inputtype type : inputs)
        combo->addItem(displayNameForHwi(type), int(type));
    // With one entry or none there is nothing to choose.
    combo->setEnabled(inputs.size() > 1);
}

// Inputs the user can pick later keep their plain name; the rest are marked as fixed.
QString InputConfigurationWidget::displayNameForHwi(Zan::Inputtype type) const
{
    QString name = Qel::NameForHwInput.value(type);
    if (Qel::UserInputs.contains(type))
        return name;
    const int deviceTypeId = preset()->readValue(Zan::TIAddr{Zan::ContextTag, Zan::DeviceTypeIdTag}).toInt();
    // Reached only for fixed inputs. On device type 145, InputUltimo3 would get the 48 kHz note
    // inside the "Fixed to" text; on type 146 it would not.
    if (limitsDante34To48kHz(deviceTypeId)
        && (type == Zan::InputUltimo3 || type == Zan::InputUltimo4 || type == Zan::InputUltimoSum34))
        name += tr(" (only 48kHz)");
    return tr("Fixed to %1").arg(name);
}

// Leaves the first entry selected, so the connector has to update afterwards to show the preset's
// own choice.
void InputConfigurationWidget::reloadOutput(int output)
{
    setAvailableInputsForOutput(output, availableInputs());
}

void InputConfigurationWidget::updateGeneralWidgets()
{
    m_connector->updateUiFromPreset();
}

// Connected only now because onValueChanged reads the combos by output number, and they have to
// exist by then.
void InputConfigurationWidget::afterOutputWidgetsInitialized()
{
    connect(preset(), &Zan::DPreset::valueChanged, this, &InputConfigurationWidget::onValueChanged);
}

void InputConfigurationWidget::onValueChanged(const Zan::TIAddr &address)
{
    if (address != availableInputsAddress())
        return;
    const QList<Zan::Inputtype> inputs = availableInputs();
    // Caps the count at MaxOutputs, so that a preset with more outputs does not lead past the
    // combos. The cast gives qMin two arguments of the same type.
    const int n = qMin(Zan::TreeItemAddressHelper::nOutputs(preset()), int(MaxOutputs));
    for (int i = 0; i < n; ++i)
        setAvailableInputsForOutput(i, inputs);
    // Brings back the selections lost in refilling and runs the checkers against the new list.
    m_connector->updateUiFromPreset();
}

void InputConfigurationWidget::copyToPreset(Zan::DPreset *target)
{
    Zan::TreeItemAddressHelper::copyValuesB(preset(), target, copyAddresses());
}
