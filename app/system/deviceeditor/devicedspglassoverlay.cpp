/*
 * Blocks the audio page while the shown device's preset and speaker definition disagree. The
 * constructor builds a centred message and a reset button; setObject moves the signal connection
 * to another device, and updateState turns its compatibility into active or inactive. A click only
 * resets the device: the overlay leaves once the device signals its changed compatibility.
 */
#include "app/system/deviceeditor/devicedspglassoverlay.h"

#include "app/common/kepconfig.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "zangui/style/globalstyleparams.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DeviceDspGlassOverlay::DeviceDspGlassOverlay(QWidget *parent)
    : ZanGui::GlassOverlay(parent)
    , m_label(new QLabel(this))
    , m_resetButton(new QPushButton(tr("Reset DSP Parameters"), this))
{
    m_label->setText(tr("The current DSP settings are in conflict with the installed %1.\n"
                        "Reset DSP Parameters to continue working.")
                         .arg(Config::Kep::SpeakerDefinitionFileDescription));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_resetButton->setIcon(ZanGui::GlobalStyleParams::instance()->icon(QStringLiteral("recycle32"),
                                                                        Zan::IconColourScheme::Button));
    m_resetButton->setProperty("important", true);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_label);
    layout->addWidget(m_resetButton, 0, Qt::AlignHCenter);
    layout->addStretch();

    connect(m_resetButton, &QPushButton::clicked, this, &DeviceDspGlassOverlay::onResetButtonClicked);
}

void DeviceDspGlassOverlay::setObject(Qel::DeviceObject *object)
{
    if (object == m_object)
        return;
    // Removes all connections from the previous object to this overlay, so that a device no longer
    // shown can't switch it.
    if (m_object)
        disconnect(m_object, nullptr, this, nullptr);
    m_object = object;
    if (object)
        connect(object, &Qel::DeviceObject::presetDsdCompatibilityChanged, this, &DeviceDspGlassOverlay::updateState);
    updateState();
}

void DeviceDspGlassOverlay::updateState()
{
    // No object, or one deleted meanwhile (the QPointer then reads null), counts as no conflict.
    setActive(m_object && !m_object->isPresetDsdCompatible());
}

void DeviceDspGlassOverlay::onResetButtonClicked()
{
    // Only a beam-steered system reports an incompatible preset, so only it can be reset here.
    if (auto *beam = qobject_cast<Qel::BeamLoudspeakerSystemObject *>(m_object.data()))
        beam->resetToDefaultFilterset(false);
}
