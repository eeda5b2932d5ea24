// The add-channel wizard of the system-design windows on both pages: picking the speaker preset, then the
// routing of the new channel.

#include "app/devices/krel/addchannelwizardkep.h"
#include "app/devices/krel/xoverpresetfinder.h"
#include "app/devices/krel/wizardpagepreset.h"
#include "gallery/app/devices/krel/stillprovider.h"
#include "gallery/app/gallery.h"

#include "support/app/fakefacade.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/logicalchannels.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitemaddresshelper.h"

#include <QColor>
#include <QDir>

// Pictures the two pages of the add-channel wizard over a preset that already holds one channel.
// The preset is filled by hand and lent to the wizard through a StillProvider, while a fake facade
// supplies three speaker presets to choose from. One of them is made current, the first page is
// saved, and next() leads to the routing page.
CORVANA_GALLERY_PAGES("krel")
{
    static const Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    // Owned here and only pointed to by the provider inside the wizard; being declared earlier, it
    // is destroyed after the wizard.
    std::unique_ptr<Zan::DPreset> lent(Qel::Amp2::buildEmptyPreset(&repository, DAGlobalBin::SpecVYK260K));
    const auto at = [](const char *text) { return Zan::TIAddr::fromString(QLatin1String(text)); };
    lent->writeValue(at("/device/input[0]/name"), QStringLiteral("Main L/R"), true);
    lent->writeValue(at("/device/input[0]/colour"), QColor(5, 20, 178), true);
    lent->writeValue(at("/device/input[0]/speaker-preset-ref/product-line-id"), QStringLiteral("acme.line"), true);
    lent->writeValue(at("/device/input[0]/speaker-preset-ref/speaker-component-id"), QStringLiteral("top 12"), true);
    lent->writeValue(at("/device/input[0]/speaker-preset-ref/preset-id"), QStringLiteral("standard"), true);
    lent->writeValue(at("/device/input[0]/inputtype"), 5, true);
    lent->writeValue(at("/device/output[0]/input-ref"), 0, false);
    // Both outputs name input 0 as their source, and this one takes component channel 1, so the
    // existing channel occupies two outputs.
    lent->writeValue(at("/device/output[1]/input-ref"), 0, false);
    lent->writeValue(at("/device/output[1]/speaker-component-channel-id"), 1, false);

    using KrelTest::FakeFacade;
    auto facade = std::make_shared<FakeFacade>();
    // Read from the lent preset and given to the three fake presets, so that they agree with it on
    // the sample rate.
    const quint8 rate = Zan::TreeItemAddressHelper::readSamplerateEnum(lent.get());
    facade->setPresets({
        FakeFacade::preset(QStringLiteral("acme.line"), QStringLiteral("Top 12"), QStringLiteral("Standard"), 2, 20, rate),
        FakeFacade::preset(QStringLiteral("acme.line"), QStringLiteral("Sub 18"), QStringLiteral("Cardioid"), 1, 21, rate),
        FakeFacade::preset(QStringLiteral("acme.point"), QStringLiteral("Fill 8"), QStringLiteral("Wide"), 1, 22, rate),
    });
    KrelCon::AddChannelWizardKep wizard(std::make_unique<StillProvider>(lent.get()), Qel::SpPrSel::ModeDefault{}, facade);
    // The ids are the lower-case forms of the names given to the facade: "Sub 18" is found as "sub
    // 18".
    wizard.presetPage()->finder()->setCurrentId({FakeFacade::ProductLineId(QStringLiteral("acme.line")),
                                                 FakeFacade::ComponentId(QStringLiteral("sub 18")),
                                                 FakeFacade::PresetId(QStringLiteral("cardioid"))});
    wizard.show();
    // Both pages are saved at this size, the wizard's own width and a height of at least 620: 500
    // becomes 620, 700 stays.
    const QSize size(wizard.width(), qMax(wizard.height(), 620));
    gallery.save(&wizard, QStringLiteral("wizard-preset-page"), size);
    // The wizard is hidden by the first save() at this point; the second one shows it again on its
    // new page.
    wizard.next();
    gallery.save(&wizard, QStringLiteral("wizard-routing-page"), size);
}
