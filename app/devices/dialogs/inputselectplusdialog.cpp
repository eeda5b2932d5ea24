#include "app/devices/dialogs/inputselectplusdialog.h"

#include "app/devices/dialogs/requestwait.h"
#include "qel/preset/deviceinputs.h"
#include "qel/sync/abstractsyncmanager.h"
#include "zan/devices/device.h"
#include "zangui/style/globalstyleparams.h"
#include "zangui/input/clampingboxes.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int Levels = 3;
// An analog input's sensitivity in dBu at which it plays at 0 dB gain.
constexpr double AnalogReferenceDbu = 8.15;

struct OptionText
{
    InputSelectPlusDialog::InputSelect option;
    const char *text;
};

const OptionText Texts[] = {
    {InputSelectPlusDialog::Analog1, QT_TRANSLATE_NOOP("InputSelectPlusDialog", "Analog 1")},
    {InputSelectPlusDialog::Analog2, QT_TRANSLATE_NOOP("InputSelectPlusDialog", "Analog 2")},
    {InputSelectPlusDialog::AnalogSum, QT_TRANSLATE_NOOP("InputSelectPlusDialog", "Analog 1+2")},
    {InputSelectPlusDialog::Aes1, QT_TRANSLATE_NOOP("InputSelectPlusDialog", "AES 1")},
    {InputSelectPlusDialog::Aes2, QT_TRANSLATE_NOOP("InputSelectPlusDialog", "AES 2")},
    {InputSelectPlusDialog::AesSum, QT_TRANSLATE_NOOP("InputSelectPlusDialog", "AES 1+2")},
    {InputSelectPlusDialog::Dante1, QT_TRANSLATE_NOOP("InputSelectPlusDialog", "Dante 1")},
    {InputSelectPlusDialog::Dante2, QT_TRANSLATE_NOOP("InputSelectPlusDialog", "Dante 2")},
    {InputSelectPlusDialog::DanteSum, QT_TRANSLATE_NOOP("InputSelectPlusDialog", "Dante 1+2")},
    {InputSelectPlusDialog::DanteAes, QT_TRANSLATE_NOOP("InputSelectPlusDialog", "Dante > AES")},
    {InputSelectPlusDialog::DanteAnalog, QT_TRANSLATE_NOOP("InputSelectPlusDialog", "Dante > Analog")},
    {InputSelectPlusDialog::AesDante, QT_TRANSLATE_NOOP("InputSelectPlusDialog", "AES > Dante")},
    {InputSelectPlusDialog::AesAnalog, QT_TRANSLATE_NOOP("InputSelectPlusDialog", "AES > Analog")},
    {InputSelectPlusDialog::DanteAesAnalog, QT_TRANSLATE_NOOP("InputSelectPlusDialog", "Dante > AES > Analog")},
    {InputSelectPlusDialog::AesDanteAnalog, QT_TRANSLATE_NOOP("InputSelectPlusDialog", "AES > Dante > Analog")},
};

QString sensitivityLabel(Zan::Inputtype type)
{
    switch (InputSelectPlusDialog::channelType(type)) {
    case 0: return InputSelectPlusDialog::tr("Analog Sensitivity");
    case 1: return InputSelectPlusDialog::tr("AES Sensitivity");
    default: return InputSelectPlusDialog::tr("Dante Sensitivity");
    }
}

bool isAnalog(const QDoubleSpinBox *box)
{
    return box->property("isAnalog").toBool();
}

QDoubleSpinBox *spinBox(QWidget *parent, const QString &name)
{
    auto *box = new ZanGui::ClampingDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setDecimals(1);
    return box;
}

QIcon recycleIcon()
{
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    return style ? style->icon(QStringLiteral("recycle32"), Zan::IconColourScheme::Button) : QIcon();
}

} // namespace

InputSelectPlusDialog::InputSelectPlusDialog(Qel::AbstractSyncManager *syncManager, QWidget *parent)
    : QDialog(parent)
    , m_syncManager(syncManager)
{
    Q_ASSERT(syncManager && syncManager->device());
    m_supported = Qel::supportedInputTypes(syncManager->device()->deviceData());
    buildForm();
    setWindowTitle(tr("Input Select for \"%1\"").arg(syncManager->device()->name()));
    updateInputSelection();
    updateCurrentStackWidget();
    connect(m_option, qOverload<int>(&QComboBox::currentIndexChanged), this, &InputSelectPlusDialog::onInputSelectChanged);
    connect(syncManager->device(), &Zan::Device::onlineStateChanged, this, &InputSelectPlusDialog::updateButtonState);
    connect(m_buttons, &QDialogButtonBox::clicked, this, &InputSelectPlusDialog::onButtonClicked);
    updateUIFromDevice();
    updateButtonState();
}

void InputSelectPlusDialog::buildForm()
{
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_option = new QComboBox(this);
    m_option->setObjectName(QStringLiteral("inputSelect"));
    m_pages = new QStackedWidget(this);

    m_simplePage = new QWidget;
    m_simplePage->setObjectName(QStringLiteral("simplePage"));
    auto *simple = new QHBoxLayout(m_simplePage);
    m_sensLabel = new QLabel(m_simplePage);
    m_sensLabel->setObjectName(QStringLiteral("sensLabel"));
    m_sensBox = spinBox(m_simplePage, QStringLiteral("sensBox"));
    auto *simpleDefault = new QPushButton(recycleIcon(), tr("Set Default Sensitivity"), m_simplePage);
    simpleDefault->setObjectName(QStringLiteral("defaultButtonSimple"));
    simple->addWidget(m_sensLabel);
    simple->addWidget(m_sensBox);
    simple->addWidget(simpleDefault);

    m_fallbackPage = new QWidget;
    m_fallbackPage->setObjectName(QStringLiteral("fallbackPage"));
    auto *grid = new QGridLayout(m_fallbackPage);
    m_channel = new QComboBox(m_fallbackPage);
    m_channel->setObjectName(QStringLiteral("channelBox"));
    m_channel->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1+2")});
    auto *fallbackDefault = new QPushButton(recycleIcon(), tr("Set Defaults"), m_fallbackPage);
    fallbackDefault->setObjectName(QStringLiteral("defaultButtonFallback"));
    grid->addWidget(new QLabel(tr("Channel"), m_fallbackPage), 0, 0);
    grid->addWidget(m_channel, 0, 1);
    grid->addWidget(fallbackDefault, 0, 2, 1, 2);
    for (int level = 1; level <= Levels; ++level) {
        auto *label = new QLabel(m_fallbackPage);
        label->setObjectName(QStringLiteral("prio%1SensLabel").arg(level));
        auto *sens = spinBox(m_fallbackPage, QStringLiteral("prio%1SensBox").arg(level));
        auto *threshLabel = new QLabel(tr("Threshold"), m_fallbackPage);
        threshLabel->setObjectName(QStringLiteral("prio%1ThreshLabel").arg(level));
        auto *thresh = spinBox(m_fallbackPage, QStringLiteral("prio%1ThreshBox").arg(level));
        thresh->setSuffix(QStringLiteral(" dBFS"));
        thresh->setRange(-140, -20);
        thresh->setValue(-80);
        grid->addWidget(label, level, 0);
        grid->addWidget(sens, level, 1);
        grid->addWidget(threshLabel, level, 2);
        grid->addWidget(thresh, level, 3);
        m_prioSensLabels << label;
        m_prioSensBoxes << sens;
        m_threshLabels << threshLabel;
        m_threshBoxes << thresh;
    }

    m_unknownPage = new QWidget;
    m_unknownPage->setObjectName(QStringLiteral("unknownPage"));
    auto *unknown = new QVBoxLayout(m_unknownPage);
    auto *text = new QLabel(tr("The current input setting is not supported by this software and can therefore not be "
                               "viewed. You may choose another setting or press \"Cancel\" so as to leave the setting "
                               "as it is."),
                            m_unknownPage);
    text->setWordWrap(true);
    unknown->addWidget(text);

    m_pages->addWidget(m_simplePage);
    m_pages->addWidget(m_fallbackPage);
    m_pages->addWidget(m_unknownPage);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Reset,
                                     Qt::Horizontal, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(simpleDefault, &QPushButton::clicked, this, &InputSelectPlusDialog::resetCurrentUIPage);
    connect(fallbackDefault, &QPushButton::clicked, this, &InputSelectPlusDialog::resetCurrentUIPage);
    layout->addWidget(m_option);
    layout->addWidget(m_pages);
    layout->addWidget(m_buttons);
}

void InputSelectPlusDialog::onButtonClicked(QAbstractButton *button)
{
    if (m_buttons->buttonRole(button) == QDialogButtonBox::ResetRole)
        updateUIFromDevice();
}

void InputSelectPlusDialog::updateInputSelection()
{
    const bool sharedSwitch = Qel::usesAnalogAesSwitch(m_syncManager->device()->deviceData());
    const bool hasAnalog2 = m_supported.contains(Zan::InputAnalog2);
    m_option->clear();
    for (const OptionText &entry : Texts) {
        const QVector<Zan::Inputtype> levels = itypesForIs(entry.option, Channel1);
        const bool supported = std::all_of(levels.begin(), levels.end(),
                                           [this](Zan::Inputtype type) { return m_supported.contains(type); });
        const bool switchClash = sharedSwitch && levels.contains(Zan::InputAnalog1) && levels.contains(Zan::InputAes1);
        if (!supported || switchClash)
            continue;
        const QString text = entry.option == Analog1 && !hasAnalog2 ? tr("Analog") : tr(entry.text);
        m_option->addItem(text, int(entry.option));
    }
}

void InputSelectPlusDialog::updateCurrentStackWidget()
{
    const InputSelect option = currentInputSelect();
    if (option == Unknown) {
        m_pages->setCurrentWidget(m_unknownPage);
        return;
    }
    const bool fallback = isFallbackOption(option);
    m_pages->setCurrentWidget(fallback ? m_fallbackPage : m_simplePage);
    const QVector<Zan::Inputtype> levels = itypesForIs(option, Channel1);
    if (levels.contains(Zan::InputAnalog1) && !m_supported.contains(Zan::InputAnalog2)) {
        m_channel->setEnabled(false);
        m_channel->setCurrentIndex(Channel1);
    } else {
        m_channel->setEnabled(true);
    }
    if (!fallback) {
        m_sensLabel->setText(sensitivityLabel(levels.first()));
        channelType(levels.first()) == 0 ? prepareAnalogSensBox(m_sensBox) : prepareDigitalSensBox(m_sensBox);
        return;
    }
    for (int level = 0; level < Levels; ++level) {
        const bool shown = level < levels.size();
        for (QWidget *widget : {static_cast<QWidget *>(m_prioSensLabels[level]), static_cast<QWidget *>(m_prioSensBoxes[level]),
                                static_cast<QWidget *>(m_threshLabels[level]), static_cast<QWidget *>(m_threshBoxes[level])})
            widget->setVisible(shown);
        if (!shown)
            continue;
        const bool analog = channelType(levels[level]) == 0;
        m_prioSensLabels[level]->setText(sensitivityLabel(levels[level]));
        analog ? prepareAnalogSensBox(m_prioSensBoxes[level]) : prepareDigitalSensBox(m_prioSensBoxes[level]);
        analog ? prepareAnalogThreshBox(m_threshBoxes[level]) : prepareDigitalThreshBox(m_threshBoxes[level]);
    }
}

void InputSelectPlusDialog::onInputSelectChanged()
{
    updateCurrentStackWidget();
    if (!m_selectingFromDevice)
        resetCurrentUIPage();
    updateButtonState();
}

void InputSelectPlusDialog::resetCurrentUIPage()
{
    for (QDoubleSpinBox *box : sensBoxesForCurrentPage())
        setValueFromGain(box, 0.0);
    for (QDoubleSpinBox *box : qAsConst(m_threshBoxes))
        box->setValue(isAnalog(box) ? -100 : -140);
    if (isFallbackOption(currentInputSelect()))
        m_channel->setCurrentIndex(Channel1);
}

void InputSelectPlusDialog::updateButtonState()
{
    m_buttons->button(QDialogButtonBox::Ok)
        ->setEnabled(m_syncManager->device()->isOnline() && currentInputSelect() != Unknown);
}

void InputSelectPlusDialog::updateUIFromDevice()
{
    setIspToUI(Zan::InputSelectPlus::fromDeviceDataExtension(m_syncManager->device()->deviceDataExtension()));
}

void InputSelectPlusDialog::setInputSelect(InputSelect option)
{
    m_selectingFromDevice = true;
    m_option->setCurrentIndex(m_option->findData(int(option)));
    m_selectingFromDevice = false;
    // No change of index (the same option again) sends no signal: the page is set up all the same.
    updateCurrentStackWidget();
    updateButtonState();
}

void InputSelectPlusDialog::setIspToUI(const Zan::InputSelectPlus &isp)
{
    const InputSelect option = inputSelectForIsp(isp);
    setInputSelect(option);
    if (currentInputSelect() == Unknown)
        return;
    const Zan::PresetDescription *description = m_syncManager->userPresetDescription();
    if (!isFallbackOption(option)) {
        setValueFromGain(m_sensBox, isp.gain(description, 0));
        return;
    }
    m_channel->setCurrentIndex(channelNo(isp.inputtype(0)));
    for (int level = 0; level < std::min(Levels, isp.size()); ++level) {
        setValueFromGain(m_prioSensBoxes[level], isp.gain(description, level));
        m_threshBoxes[level]->setValue(isp.threshold(description, level));
    }
}

Zan::InputSelectPlus InputSelectPlusDialog::ispFromUI() const
{
    Zan::InputSelectPlus isp;
    const QVector<Zan::Inputtype> levels = itypesForIs(currentInputSelect(), currentChannelNo());
    for (int level = 0; level < levels.size(); ++level)
        isp.addPrioLevel(levels[level], currentGainForPrio(level), currentThreshForPrio(level),
                         m_syncManager->userPresetDescription(), Zan::InputSelectPlus::SwitchOff);
    return isp;
}

InputSelectPlusDialog::InputSelect InputSelectPlusDialog::currentInputSelect() const
{
    const QVariant data = m_option->currentData();
    return data.isValid() ? InputSelect(data.toInt()) : Unknown;
}

InputSelectPlusDialog::ChannelNo InputSelectPlusDialog::currentChannelNo() const
{
    return ChannelNo(m_channel->currentIndex());
}

QVector<QDoubleSpinBox *> InputSelectPlusDialog::sensBoxesForCurrentPage() const
{
    return m_pages->currentWidget() == m_fallbackPage ? m_prioSensBoxes : QVector<QDoubleSpinBox *>{m_sensBox};
}

double InputSelectPlusDialog::currentGainForPrio(int level) const
{
    const QVector<QDoubleSpinBox *> boxes = sensBoxesForCurrentPage();
    return level < boxes.size() ? gainForBox(boxes[level]) : 0.0;
}

double InputSelectPlusDialog::currentThreshForPrio(int level) const
{
    return m_threshBoxes.value(level) ? m_threshBoxes[level]->value() : 0.0;
}

double InputSelectPlusDialog::gainForBox(const QDoubleSpinBox *box) const
{
    return isAnalog(box) ? AnalogReferenceDbu - box->value() : -box->value();
}

void InputSelectPlusDialog::setValueFromGain(QDoubleSpinBox *box, double gain)
{
    box->setValue(isAnalog(box) ? AnalogReferenceDbu - gain : -gain);
}

void InputSelectPlusDialog::prepareAnalogSensBox(QDoubleSpinBox *box)
{
    box->setProperty("isAnalog", true);
    box->setSuffix(QStringLiteral(" dBu"));
    box->setRange(-10, 28);
}

void InputSelectPlusDialog::prepareDigitalSensBox(QDoubleSpinBox *box)
{
    box->setProperty("isAnalog", false);
    box->setSuffix(QStringLiteral(" dBFS"));
    box->setRange(-40, 40);
}

void InputSelectPlusDialog::prepareAnalogThreshBox(QDoubleSpinBox *box)
{
    box->setProperty("isAnalog", true);
}

void InputSelectPlusDialog::prepareDigitalThreshBox(QDoubleSpinBox *box)
{
    box->setProperty("isAnalog", false);
}

void InputSelectPlusDialog::accept()
{
    Zan::AbstractRequest *request = m_syncManager->submitUserInput(ispFromUI());
    DeviceDialogs::waitForRequestAndClose(this, request, m_syncManager->device(), tr("Switching Inputs"),
                                          tr("Switching inputs"));
}
