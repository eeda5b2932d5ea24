/*
 * Shows one logical channel as a strip: coloured header, gain, mute and phase controls, output
 * meters and a footer with alarms. Gain and phase are bound to the preset through the connector.
 * Header, footer alarms, meter association and mute display are refreshed by hand, with
 * onValueChanged choosing the update from the address that changed. Muting is a special case,
 * since the button stands for the mutes of the outputs fed by the channel and so is written and
 * read back across several addresses. Most updates return early when the preset does not hold the
 * channel.
 */
#include "app/devices/krel/logicalchannelcontrol.h"

#include "app/devices/krel/actionmanager.h"
#include "app/devices/krel/channelfooterwidget.h"
#include "app/devices/krel/krelconstants.h"
#include "app/devices/krel/outputmetergridwidget.h"
#include "qel/preset/logicalchannels.h"
#include "qel/preset/mutestates.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/sync/presetprovidersma2.h"
#include "qel/sync/syncmanageramp2.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitem.h"
#include "zangui/connector/uipresetconnector.h"
#include "zangui/panel/jccusconconnector.h"
#include "zangui/panel/jchelper.h"
#include "zangui/panel/meterscaledraws.h"
#include "zangui/scaling/scaler.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"
#include "zangui/widgets/fancyslider.h"
#include "zangui/input/clampingboxes.h"
#include "zan/preset/treetags.h"

#include <qwt_scale_widget.h>

#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace KrelCon {

namespace {

// Text is black on backgrounds with a brightness above 150 and white on the rest. An invalid
// colour has the name "#000000" and so gives a black background.
QString headerStyleSheet(const QColor &colour)
{
    const bool bright = ZanGui::GlobalStyleParams::perceptualBrightness(colour) > 150;
    return QStringLiteral("\n\t\t\tbackground: %1;\n\t\t\tcolor: %2;\n\t")
        .arg(colour.name(), bright ? QStringLiteral("black") : QStringLiteral("white"));
}

} // namespace

// Plain pointers to the parts of the strip, filled by setupUi. Qt parents and layouts own the
// objects, so destroying a Form frees none of them. The two spacers are kept because their widths
// are known only later.
struct LogicalChannelControl::Form
{
    QFrame *headFrame = nullptr;
    QLabel *letterLabel = nullptr;
    QLabel *nameLabel = nullptr;
    QFrame *bodyFrame = nullptr;
    QDoubleSpinBox *gainBox = nullptr;
    QSpacerItem *gainBoxSpacer = nullptr;
    QwtScaleWidget *gainScale = nullptr;
    ZanGui::FancySlider *gainSlider = nullptr;
    QSpacerItem *buttonSpacer = nullptr;
    QHBoxLayout *actionButtonLayout = nullptr;
    QPushButton *muteButton = nullptr;
    QPushButton *phaseInvertButton = nullptr;
    OutputMeterGridWidget *meterGrid = nullptr;
    ChannelFooterWidget *chanFooter = nullptr;

    // Sizes and spacings set here are unscaled; the constructor replaces those of the buttons, the
    // button spacer and the footer with scaled ones afterwards.
    void setupUi(QWidget *form)
    {
        form->setObjectName(QStringLiteral("KrelCon__LogicalChannelControl"));
        form->resize(205, 551);
        form->setWindowTitle(QStringLiteral("Form"));
        auto *verticalLayout = new QVBoxLayout(form);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(0);
        verticalLayout->setContentsMargins(0, 0, 0, 0);

        headFrame = new QFrame(form);
        headFrame->setObjectName(QStringLiteral("headFrame"));
        headFrame->setFrameShape(QFrame::NoFrame);
        headFrame->setProperty("vid4_style", QStringLiteral("lc_header"));
        auto *horizontalLayout = new QHBoxLayout(headFrame);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        letterLabel = new QLabel(QStringLiteral("X"), headFrame);
        letterLabel->setObjectName(QStringLiteral("letterLabel"));
        QFont bold = letterLabel->font();
        bold.setBold(true);
        bold.setWeight(75);
        letterLabel->setFont(bold);
        nameLabel = new QLabel(QStringLiteral("Name"), headFrame);
        nameLabel->setObjectName(QStringLiteral("nameLabel"));
        horizontalLayout->addWidget(letterLabel);
        horizontalLayout->addWidget(nameLabel, 1);

        bodyFrame = new QFrame(form);
        bodyFrame->setObjectName(QStringLiteral("bodyFrame"));
        bodyFrame->setProperty("vid4_style", QStringLiteral("lc_body"));
        auto *verticalLayout2 = new QVBoxLayout(bodyFrame);
        verticalLayout2->setObjectName(QStringLiteral("verticalLayout_2"));
        auto *grid = new QGridLayout;
        grid->setObjectName(QStringLiteral("gridLayout"));
        grid->setHorizontalSpacing(0);
        verticalLayout2->addLayout(grid);

        auto *label = new QLabel(LogicalChannelControl::tr("Gain (dB)"), bodyFrame);
        label->setObjectName(QStringLiteral("label"));
        label->setProperty("vid4_style", QStringLiteral("secondary"));
        grid->addWidget(label, 0, 0, 2, 1);
        meterGrid = new OutputMeterGridWidget(bodyFrame);
        meterGrid->setObjectName(QStringLiteral("meterGrid"));
        meterGrid->setMinimumWidth(15);
        // Spans rows 0 to 5 in the last column, so the meters run beside the label, gain box,
        // slider and buttons over the full height of the grid.
        grid->addWidget(meterGrid, 0, 2, 6, 1);
        gainBox = new ZanGui::ClampingDoubleSpinBox(bodyFrame);
        gainBox->setObjectName(QStringLiteral("gainBox"));
        // With keyboard tracking off the box reports a typed value when the entry is finished.
        // Typing -12.5 does not send -1 and -12 to the preset on the way.
        gainBox->setKeyboardTracking(false);
        gainBox->setDecimals(1);
        gainBox->setSingleStep(0.1);
        grid->addWidget(gainBox, 2, 0);
        // Has no width until showEvent gives it the slider's right padding.
        gainBoxSpacer = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        grid->addItem(gainBoxSpacer, 2, 1);

        auto *sliderLayout = new QHBoxLayout;
        sliderLayout->setObjectName(QStringLiteral("sliderLayout"));
        sliderLayout->setSpacing(0);
        sliderLayout->addStretch();
        gainScale = new QwtScaleWidget(QwtScaleDraw::LeftScale, bodyFrame);
        gainScale->setObjectName(QStringLiteral("gainScale"));
        sliderLayout->addWidget(gainScale);
        gainSlider = new ZanGui::FancySlider(bodyFrame);
        gainSlider->setObjectName(QStringLiteral("gainSlider"));
        gainSlider->setOrientation(Qt::Vertical);
        gainSlider->setRange(-800, 200);
        gainSlider->setPageStep(10);
        gainSlider->setFocusPolicy(Qt::WheelFocus);
        sliderLayout->addWidget(gainSlider);
        grid->addLayout(sliderLayout, 3, 0, 2, 2);

        actionButtonLayout = new QHBoxLayout;
        actionButtonLayout->setObjectName(QStringLiteral("actionButtonLayout"));
        buttonSpacer = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        actionButtonLayout->addItem(buttonSpacer);
        muteButton = new QPushButton(bodyFrame);
        muteButton->setObjectName(QStringLiteral("muteButton"));
        muteButton->setCheckable(true);
        muteButton->setMinimumWidth(38);
        muteButton->setProperty("vid4_style", QStringLiteral("mute"));
        phaseInvertButton = new QPushButton(bodyFrame);
        phaseInvertButton->setObjectName(QStringLiteral("phaseInvertButton"));
        phaseInvertButton->setCheckable(true);
        phaseInvertButton->setMinimumWidth(38);
        phaseInvertButton->setProperty("vid4_style", QStringLiteral("action"));
        actionButtonLayout->addWidget(muteButton);
        actionButtonLayout->addWidget(phaseInvertButton);
        grid->addLayout(actionButtonLayout, 5, 0);
        // Spare height goes to the row of the slider and its scale; the other rows keep their
        // natural size.
        grid->setRowStretch(3, 1);

        chanFooter = new ChannelFooterWidget(form);
        chanFooter->setObjectName(QStringLiteral("chanFooter"));
        chanFooter->setMinimumHeight(30);
        chanFooter->setProperty("vid4_style", QStringLiteral("lc_footer"));

        verticalLayout->addWidget(headFrame);
        verticalLayout->addWidget(bodyFrame, 1);
        verticalLayout->addWidget(chanFooter);
    }
};

LogicalChannelControl::LogicalChannelControl(Zan::DPreset *preset, const Qel::SyncManagerAmp2 *syncManager,
                                             Zan::TIAddr channel, ZanGui::JcCusConConnector *cusConConnector,
                                             const ActionManager *actionManager, QWidget *parent)
    : QWidget(parent),
      m_form(std::make_unique<Form>()),
      m_preset(preset),
      m_channel(std::move(channel)),
      m_syncManager(syncManager),
      m_connector(nullptr),
      m_cusConConnector(cusConConnector)
{
    // These three are required, but the check exists in debug builds only. cusConConnector may be
    // null, which leaves out the panel bindings below.
    Q_ASSERT(m_preset && m_syncManager && actionManager);
    Form &f = *m_form;
    f.setupUi(this);
    m_connector = new ZanGui::UiPresetConnector(m_preset, this);
    const ZanGui::Scaler scaler;

    const Zan::TIAddr gain = m_channel.child(Zan::GainTag);
    // When the preset has no gain for this channel, the scale is drawn for -80 to 20 dB instead of
    // asking for the range of an address that does not exist.
    const Zan::DPreset::Range range = m_preset->hasAddress(gain) ? m_preset->deviceSpecRange(gain)
                                                                : Zan::DPreset::Range(-80.0, 20.0);
    f.gainScale->setScaleDiv(ZanGui::JcHelper::makeLinearScaleDiv(range.first, range.second, 10, 1, 3));
    auto *decibels = new ZanGui::DecibelScaleDraw;
    decibels->setZeroLabelShown(true);
    decibels->setZeroLabelColour(FontColorSlightAccent);
    f.gainScale->setScaleDraw(decibels);
    f.gainScale->setBorderDist(scaler.px(12), scaler.px(12));
    f.gainScale->setMargin(0);
    f.gainSlider->setExtraFancy(true);

    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    // Without a style instance the buttons keep working but have no icons.
    if (style) {
        f.muteButton->setIcon(style->muteButtonIcon());
        f.phaseInvertButton->setIcon(style->icon(QStringLiteral("phaseinvert32"), Zan::IconColourScheme::Button));
    }
    for (QPushButton *button : {f.muteButton, f.phaseInvertButton})
        button->setFixedSize(scaler.size(ActionButtonSize));
    f.buttonSpacer->changeSize(scaler.px(21), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    f.actionButtonLayout->setSpacing(scaler.px(2));

    // Set before the boxes are added, because their addresses are relative: GainTag below stands
    // for the gain of m_channel.
    m_connector->setBaseAddr(m_channel);
    m_connector->addBox(f.gainBox, Zan::TIAddr{Zan::GainTag});
    // Box and slider share one address, so both show and edit the same gain.
    m_connector->addBox(f.gainSlider, Zan::TIAddr{Zan::GainTag});
    m_connector->addBox(f.phaseInvertButton, Zan::TIAddr{Zan::PhaseInversionTag});
    if (m_cusConConnector) {
        m_cusConConnector->addGainSlider(f.gainSlider, m_channel);
        m_cusConConnector->addMuteWidget(f.muteButton, m_channel);
    }

    // The header's style sheet paints it in the channel colour; a menu parented to the header would
    // take that colour too, so the menu opens on the strip.
    f.headFrame->setContextMenuPolicy(Qt::CustomContextMenu);
    // The frame stores the actions, and the menu handler below reads them back from it each time
    // it opens.
    f.headFrame->addActions(actionManager->actionsForAddr(m_channel));
    connect(f.headFrame, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        QMenu::exec(m_form->headFrame->actions(), m_form->headFrame->mapToGlobal(position), nullptr, this);
    });

    f.chanFooter->init(m_channel, false);
    f.chanFooter->setFixedHeight(scaler.px(24));

    // Registered before the range is set and the first value is shown, so that both already use
    // the slider's conversion between position and gain.
    m_connector->setUiTransformationsForBox(f.gainSlider, ZanGui::JcHelper::sliderToGain,
                                            ZanGui::JcHelper::gainToSlider);
    m_connector->initBoxRange(f.gainBox);
    m_connector->initBoxRange(f.gainSlider);

    f.meterGrid->init(m_preset, m_channel, f.chanFooter, false);

    connect(m_preset, &Zan::DPreset::valueChanged, this, &LogicalChannelControl::onValueChanged);
    connect(f.chanFooter, &ChannelFooterWidget::inputSettingsRequested, this, &LogicalChannelControl::inputSettingsRequested);
    connect(f.chanFooter, &ChannelFooterWidget::outputSettingsRequested, this,
            &LogicalChannelControl::outputSettingsRequested);
    connect(f.chanFooter, &ChannelFooterWidget::changeSpeakerPresetRequested, this,
            &LogicalChannelControl::changeSpeakerPresetRequested);
    // Uses clicked rather than toggled: the setChecked() in updateMuteButtonStyle does not emit
    // clicked, so refreshing the display does not write mutes back to the preset.
    connect(f.muteButton, &QPushButton::clicked, this, &LogicalChannelControl::onInputMuteClicked);

    // This updates the boxes known to the connector. The header text and the input alarm follow
    // with updateBasicStructure or a matching value change.
    m_connector->updateUiFromPreset();
}

// Defined here because deleting m_form needs the complete Form type.
LogicalChannelControl::~LogicalChannelControl() = default;

bool LogicalChannelControl::hasChannel() const
{
    return m_preset->hasAddress(m_channel);
}

void LogicalChannelControl::onValueChanged(const Zan::TIAddr &address)
{
    // last() below needs at least one element.
    if (address.isEmpty())
        return;
    const QString &tag = address.last().first;
    // Name, colour and input type count for this channel's own address alone. The tests on the
    // bare tag further down match at any address, since outputs carry mutes and input references
    // of their own outside the channel. A change that belongs to another strip therefore also
    // causes a refresh here, which just reads the state again. The first matching branch wins.
    if (address == m_channel.child(Zan::ColourTag) || address == m_channel.child(Zan::NameTag))
        updateHeader();
    else if (address == m_channel.child(Zan::InputTypeTag))
        updateFooter();
    else if (tag == Zan::InputRefTag || tag == Zan::SpeakerComponentChannelIdTag)
        updateOutputAssociations();
    else if (tag == Zan::MuteTag || tag == Zan::SoloTag)
        updateMuteButtonStyle();
    else if (address.contains(Zan::SpeakerPresetRefTag))
        updateSpeakerPresetAlarmState();
}

void LogicalChannelControl::updateHeader()
{
    if (!hasChannel())
        return;
    Form &f = *m_form;
    f.letterLabel->setText(Qel::Amp2::channelFormula(m_preset, m_channel));
    f.nameLabel->setText(m_preset->readValue(m_channel.child(Zan::NameTag)).toString());
    const QVariant value = m_preset->readValue(m_channel.child(Zan::ColourTag));
    // A value that is no colour becomes an invalid QColor, which headerStyleSheet turns into a
    // black header.
    const QColor colour = value.canConvert<QColor>() ? value.value<QColor>() : QColor();
    f.headFrame->setStyleSheet(headerStyleSheet(colour));
}

void LogicalChannelControl::updateFooter()
{
    if (!hasChannel())
        return;
    const auto type = Zan::Inputtype(m_preset->readValue(m_channel.child(Zan::InputTypeTag)).toInt());
    // The alarm depends on the device as well as on the type, as hasDante is part of the decision.
    m_form->chanFooter->setNoInputAlarm(Qel::Amp2::isInputNull(type, Qel::Amp2::hasDante(m_syncManager)));
    updateSpeakerPresetAlarmState();
}

void LogicalChannelControl::updateSpeakerPresetAlarmState()
{
    if (!hasChannel())
        return;
    // A channel for which the lookup yields no channel categories counts as having no speaker
    // preset.
    const Zan::XoverPresetInfoProvider::Info info =
        Qel::Amp2::infoForChannel(m_preset, m_channel, m_syncManager->xoverPresetInfoList());
    m_form->chanFooter->setNoPresetAlarm(info.channelCategories.isEmpty());
}

void LogicalChannelControl::updateOutputAssociations()
{
    if (!hasChannel())
        return;
    // The reference may be missing. The meters then get an empty info together with the current
    // output map, so an earlier association does not stay on display.
    const Zan::TreeItem *ref = m_preset->itemForAddressOrNull(m_channel.child(Zan::SpeakerPresetRefTag));
    const Zan::XoverPresetInfoProvider::Info info =
        ref ? Qel::Amp2::infoForItem(ref, m_syncManager->xoverPresetInfoList()) : Zan::XoverPresetInfoProvider::Info();
    m_form->meterGrid->updateMeterAssociation(info, Qel::Amp2::outputMapForLogicalChannel(m_preset, m_channel));
}

void LogicalChannelControl::updateMuteButtonStyle()
{
    // While onInputMuteClicked writes output after output, the states are half old and half new;
    // showing them would make the button flicker between its looks.
    if (!hasChannel() || m_writingMutes)
        return;
    const Qel::Amp2::MuteStates states = Qel::Amp2::muteStatesForChannel(m_preset, m_channel);
    // The button has three looks. All outputs muted: checked. Some silenced but not all muted:
    // unchecked with "extMute" set. None silenced: unchecked and plain. So if one of two outputs
    // is muted, allMuted is false and anySilenced is true, which gives the second look.
    const bool allMuted = states.areAllOutputsMuted();
    m_form->muteButton->setChecked(allMuted);
    ZanGui::setStyleProperty(m_form->muteButton, "extMute", states.anySilenced && !allMuted);
    // One entry per output, in the order of outputSilenced; any non-zero char counts as silenced.
    QVector<bool> partial;
    for (char silenced : states.outputSilenced)
        partial.append(silenced != 0);
    m_form->meterGrid->setPartialMutes(partial);
}

// Gives each output of the channel the button's new state. From the partly muted look the button
// is unchecked, so a click arrives with checked true and mutes the remaining outputs; the next
// click unmutes them all.
void LogicalChannelControl::onInputMuteClicked(bool checked)
{
    m_writingMutes = true;
    for (const Zan::TIAddr &output : Qel::Amp2::outputMapForLogicalChannel(m_preset, m_channel))
        m_preset->writeValue(output.child(Zan::MuteTag), checked, false);
    // Must be cleared before the refresh, which returns at once while the flag is set. The refresh
    // then runs once for the whole batch, however many outputs were written.
    m_writingMutes = false;
    updateMuteButtonStyle();
}

void LogicalChannelControl::updateBasicStructure(const Zan::XoverPresetInfoList &catalogue)
{
    // The meters are rebuilt first because updateMuteButtonStyle at the end hands its partial
    // mutes to the same grid.
    m_form->meterGrid->updateMeterStructure(catalogue);
    updateHeader();
    updateFooter();
    m_connector->updateUiFromPreset();
    updateMuteButtonStyle();
}

void LogicalChannelControl::displayMonitoringData(const Zan::MonitoringData &packet, float level_dB)
{
    m_form->meterGrid->displayMonitoringData(packet);
    m_form->chanFooter->displayMonitoringData(packet, level_dB,
                                              m_preset->readValue(m_channel.child(Zan::MuteTag)).toBool());
}

void LogicalChannelControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The header frame is a direct child of the strip, so its geometry and the event position
    // share the same coordinates. Double clicks elsewhere on the strip are ignored.
    if (m_form->headFrame->geometry().contains(event->pos()))
        emit openTabRequested(m_channel);
}

void LogicalChannelControl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Takes the slider's padding at show time and widens the gap beside the gain box by that
    // amount.
    m_form->gainBoxSpacer->changeSize(m_form->gainSlider->rightPadding(), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    if (QLayout *layout = m_form->bodyFrame->layout())
        layout->invalidate();
}

} // namespace KrelCon
