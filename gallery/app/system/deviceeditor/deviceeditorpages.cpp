// The device editor's pieces: the DSP channel pages of an Amp2 amplifier with two logical channels, the
// input routing of that amplifier, and the DSP reset overlay over a page.

#include "app/common/abstractconwindowfactory.h"
#include "app/system/deviceeditor/devicedspglassoverlay.h"
#include "app/system/deviceeditor/deviceinputroutingeditor.h"
#include "app/system/deviceeditor/dsppreseteditor.h"
#include "gallery/app/gallery.h"

#include "qel/mapping/systemconnecteddevicesmodel.h"
#include "qel/preset/dcruniversal.h"
#include "qel/scenario/deviceobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/sync/devicemanager.h"
#include "qel/sync/presetprovider.h"
#include "support/app/fakefacade.h"
#include "support/app/speakerpresetfactory.h"
#include "zan/preset/dpreset.h"
#include "zan/device/presetinfolist.h"

#include <QHostAddress>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolBox>
#include <QVBoxLayout>

#include <memory>

namespace {

// Channel 0 plays on outputs 0 and 2, channel 1 on output 1; output 3 is free.
void useOutputs(Zan::DPreset *preset)
{
    using Zan::TIAddr;
    preset->setNChildren(TIAddr{"device"}, QStringLiteral("output"), 4);
    const int refs[] = {0, 1, 0, 255};
    const int ways[] = {0, 0, 1, 0};
    for (int o = 0; o < 4; ++o) {
        preset->writeValue(TIAddr{"device", "output", o, "input-ref"}, refs[o], false);
        preset->writeValue(TIAddr{"device", "output", o, "speaker-component-channel-id"}, ways[o], false);
    }
    preset->writeValue(TIAddr{"device", "input", 0, "name"}, QStringLiteral("Main L"), false);
    preset->writeValue(TIAddr{"device", "input", 1, "name"}, QStringLiteral("Sub"), false);
    preset->writeValue(TIAddr{"device", "input", 0, "bypass-delay"}, true, false);
    preset->writeValue(TIAddr{"device", "input", 0, "solo"}, true, false);
}

} // namespace

CORVANA_GALLERY_PAGES("deviceeditor")
{
    QTemporaryDir app, data;
    Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    Qel::ScenarioConfiguration configuration(&repository, QDir(data.path()), QDir(app.path()));
    Qel::DeviceManager deviceManager(&repository, QHostAddress(QHostAddress::LocalHost));
    Qel::ScenarioDbManager::Ptr manager = Qel::makeTemporaryDbManager(&repository, configuration.dspLibrary());
    auto *devices = manager->part<Qel::DevicesModel>();
    Qel::SystemConnectedDevicesModel connected(&deviceManager, manager.get(), &configuration);
    const int id = devices->addAmplifier2(176, 0xFFFD0401, 1, Zan::VendorId(4), QStringLiteral("Stage Amp"),
                                          Zan::PresetInfoList::ActiveIndex);
    Qel::DeviceObject *amp = devices->deviceObject(devices->rowById(id));
    if (!amp || !amp->preset())
        return;
    useOutputs(amp->preset());

    SpeakerPresetFactory windows;
    {
        DspPresetEditor editor;
        editor.init(&windows, connected.mapper(), std::make_shared<KrelTest::FakeFacade>(), manager->scenario());
        editor.setDevice(amp);
        gallery.save(&editor, QStringLiteral("dsppreseteditor-amp2"), QSize(420, 620));
        editor.toolBox()->setCurrentIndex(1);
        gallery.save(&editor, QStringLiteral("dsppreseteditor-amp2-second"), QSize(420, 620));
    }
    {
        DeviceInputRoutingEditor editor;
        editor.init(manager.get());
        editor.setObject(amp);
        gallery.save(&editor, QStringLiteral("inputrouting-amp2"), QSize(420, 300));
    }
    {
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        layout->addWidget(new QLabel(QStringLiteral("Audio Control")));
        layout->addStretch();
        page.resize(420, 300);
        auto *overlay = new DeviceDspGlassOverlay(&page);
        page.show();
        // Only a beam-steered system whose preset conflicts activates it; the picture shows its look.
        overlay->setActive(true);
        gallery.save(&page, QStringLiteral("resetoverlay"), QSize(420, 300));
    }
}
