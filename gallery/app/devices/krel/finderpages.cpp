// The crossover preset finder per source kind: the built-in library and a definition file in the browser,
// a connected amplifier's presets with one preset selected (its install status shown).

#include "app/devices/krel/dddbrowser.h"
#include "app/devices/krel/xoverpresetfinderdevice.h"
#include "gallery/app/gallery.h"

#include "support/app/fakefacade.h"

// Shows the same four presets through finders that differ in the kind of their source. A fake
// facade stands in for each source, so no library, file or amplifier is opened. Two kinds go
// through the browser window, the third through the device finder directly.
CORVANA_GALLERY_PAGES("krel")
{
    // Makes a new facade on each call, so no two finders share one and a selection in one cannot
    // affect another.
    const auto filled = [](int kind) {
        auto facade = std::make_shared<KrelTest::FakeFacade>(kind);
        using KrelTest::FakeFacade;
        facade->setPresets({
            FakeFacade::preset(QStringLiteral("acme.line"), QStringLiteral("Top 12"), QStringLiteral("Standard"), 2, 20),
            FakeFacade::preset(QStringLiteral("acme.line"), QStringLiteral("Top 12"), QStringLiteral("Near field"), 2, 3),
            FakeFacade::preset(QStringLiteral("acme.line"), QStringLiteral("Sub 18"), QStringLiteral("Cardioid"), 1, 21),
            FakeFacade::preset(QStringLiteral("acme.point"), QStringLiteral("Fill 8"), QStringLiteral("Wide"), 1, 22),
        });
        return facade;
    };
    const QSize size(760, 420);
    const struct
    {
        int kind;
        const char *name;
    } browsers[] = {{Qel::DsdDddFacade::BuiltInLib, "finder-library"}, {Qel::DsdDddFacade::DddFile, "finder-file"}};
    for (const auto &b : browsers) {
        KrelCon::DddBrowser browser(filled(b.kind));
        // The ids are the lower-case forms of the display names, given as product line, component
        // and preset. The preset id is needed here because "Top 12" has two presets, Standard and
        // Near field.
        browser.finder()->setCurrentId({KrelTest::FakeFacade::ProductLineId(QStringLiteral("acme.line")),
                                        KrelTest::FakeFacade::ComponentId(QStringLiteral("top 12")),
                                        KrelTest::FakeFacade::PresetId(QStringLiteral("standard"))});
        browser.show();
        gallery.save(&browser, QString::fromLatin1(b.name), size);
    }
    KrelCon::XoverPresetFinderDevice device(filled(Qel::DsdDddFacade::ConnectedAmplifier));
    // The device finder is initialised before a selection is made in it.
    device.init();
    device.setCurrentId({KrelTest::FakeFacade::ProductLineId(QStringLiteral("acme.line")),
                         KrelTest::FakeFacade::ComponentId(QStringLiteral("sub 18")),
                         KrelTest::FakeFacade::PresetId(QStringLiteral("cardioid"))});
    device.show();
    gallery.save(&device, QStringLiteral("finder-device"), size);
}
