// The logical-channel grids: the input settings dialog (input mix and gain sensitivity), and the output
// settings dialog with a consistent, a conflicting and an unassigned arrangement.

#include "app/devices/krel/inputsettingsdialog.h"
#include "app/devices/krel/outputconfigurationmodel.h"
#include "app/devices/krel/outputconfigurationwidget.h"
#include "app/devices/krel/outputsettingsdialog.h"
#include "gallery/app/devices/krel/stillprovider.h"
#include "gallery/app/gallery.h"

#include "qel/preset/dcruniversal.h"
#include "qel/preset/globalpresetcontext.h"
#include "qel/preset/logicalchannels.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/device/xoverpresetinfoprovider.h"
#include "zan/preset/dpreset.h"

#include <QColor>
#include <QDir>
#include <QTabWidget>

#include <memory>

namespace {

// Draws the channel dialogs over presets built in memory. stagePreset assembles a preset through
// setChannel and setOutput, and a StillProvider passes it to a dialog, while WaysCatalogue tells
// the output dialog how many component channels each speaker preset has. Every dialog scope builds
// its own preset, so an edit in one picture does not reach the next. The repository is created on
// first use and then shared, and it stays alive for the presets and contexts built from it.
const Qel::DCRUniversal &repository()
{
    static const Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    return repository;
}

// Speaker presets "waysN" of N component channels.
class WaysCatalogue : public Zan::XoverPresetInfoProvider
{
public:
    // Only the preset part of the id counts. "ways2" leaves "2" after the first four characters
    // and gives two categories, Lf and Hf. An id without the prefix, or with no number after it,
    // gives an empty list, and numbers above four are cut to the four categories in the table.
    Info infoById(const FullId &id) const override
    {
        Info info;
        const QString preset = std::get<2>(id).toString();
        // The order is significant, as N ways take the first N entries: one way is Lf alone, and
        // three ways are Lf, Hf and Mf.
        const Zan::SpeakerChannelCategory categories[] = {Zan::ChannelLf, Zan::ChannelHf, Zan::ChannelMf,
                                                          Zan::ChannelSub};
        for (int c = 0; preset.startsWith(QLatin1String("ways")) && c < preset.mid(4).toInt() && c < 4; ++c)
            info.channelCategories.append(categories[c]);
        return info;
    }
};

Zan::TIAddr at(const QString &text)
{
    return Zan::TIAddr::fromString(text);
}

// The preset id written here must keep the form "waysN", because WaysCatalogue reads the number of
// components back from it. Product line and component are the same for all channels, as the
// catalogue ignores them.
void setChannel(Zan::DPreset *preset, int channel, const QString &name, int ways, const QColor &colour, int inputtype)
{
    const QString base = QStringLiteral("/device/input[%1]/").arg(channel);
    preset->writeValue(at(base + QStringLiteral("name")), name, true);
    preset->writeValue(at(base + QStringLiteral("colour")), colour, true);
    preset->writeValue(at(base + QStringLiteral("speaker-preset-ref/product-line-id")), QStringLiteral("mock.sys1"), true);
    preset->writeValue(at(base + QStringLiteral("speaker-preset-ref/speaker-component-id")), QStringLiteral("box"), true);
    preset->writeValue(at(base + QStringLiteral("speaker-preset-ref/preset-id")), QStringLiteral("ways%1").arg(ways), true);
    preset->writeValue(at(base + QStringLiteral("inputtype")), inputtype, true);
}

// Output, channel and component all count from zero. For example, (1, 0, 1) makes output[1] play
// the second component of input[0].
void setOutput(Zan::DPreset *preset, int output, int channel, int component)
{
    const QString base = QStringLiteral("/device/output[%1]/").arg(output);
    preset->writeValue(at(base + QStringLiteral("input-ref")), channel, false);
    preset->writeValue(at(base + QStringLiteral("speaker-component-channel-id")), component, false);
}

// Three channels on four outputs: a two-way main pair, a sub and a fill, on a converter level of 22.6 dBu.
std::unique_ptr<Zan::DPreset> stagePreset()
{
    std::unique_ptr<Zan::DPreset> preset(Qel::Amp2::buildEmptyPreset(&repository(), DAGlobalBin::SpecVYK260K));
    auto context = std::make_shared<Qel::GlobalPresetContext>(repository().modelConfigRepo());
    context->setDeviceSpecMini(Zan::DeviceSpecMini{Zan::VendorId(4), Zan::DeviceTypeId(176), {1}});
    // The context with the device type is attached before any channel or output is written.
    preset->setContext(context);
    setChannel(preset.get(), 0, QStringLiteral("Main L/R"), 2, QColor(5, 20, 178), Zan::InputAnalogSum);
    setChannel(preset.get(), 1, QStringLiteral("Sub"), 1, QColor(240, 200, 60), Zan::InputAes3);
    setChannel(preset.get(), 2, QStringLiteral("Front fill"), 1, QColor(40, 160, 90), Zan::InputUltimo2);
    // Each component gets exactly one output: channel 0 has two ways on outputs 0 and 1, and
    // channels 1 and 2 have one way each on outputs 2 and 3. The consistent picture relies on
    // this, and the other two each start from it and change one cell.
    setOutput(preset.get(), 0, 0, 0);
    setOutput(preset.get(), 1, 0, 1);
    setOutput(preset.get(), 2, 1, 0);
    setOutput(preset.get(), 3, 2, 0);
    preset->writeValue(at(QStringLiteral("/device/analog-gain")), 18.6, true);
    preset->writeValue(at(QStringLiteral("/device/aes-gain")), 24.0, true);
    preset->writeValue(at(QStringLiteral("/device/fallback-to-aes")), true, true);
    return preset;
}

} // namespace

CORVANA_GALLERY_PAGES("krel")
{
    const QSize size(650, 400);
    {
        // Declared before the dialog, so it is destroyed after it. The provider is given only a
        // plain pointer.
        const auto preset = stagePreset();
        KrelCon::InputSettingsDialog dialog(std::make_unique<StillProvider>(preset.get()));
        dialog.show();
        gallery.save(&dialog, QStringLiteral("input-settings-mix"), size);
        // The gains are on the second tab of the same dialog, so the mix has to be saved before
        // switching.
        dialog.findChild<QTabWidget *>()->setCurrentIndex(1);
        gallery.save(&dialog, QStringLiteral("input-settings-gains"), size);
    }
    // Passed to each output dialog and declared outside the loop, so it outlives them all.
    const WaysCatalogue catalogue;
    // Each state is one edit of the model, or none. Read as channel by output, cell (2, 2) puts
    // the fill on output 2, which the sub already uses, and clearing cell (2, 3) takes the fill
    // off its only output.
    const struct
    {
        const char *name;
        std::function<void(KrelCon::OutputConfigurationModel *)> stage;
    } states[] = {
        {"output-settings-consistent", [](KrelCon::OutputConfigurationModel *) {}},
        {"output-settings-conflicting",
         [](KrelCon::OutputConfigurationModel *model) { model->setData(model->index(2, 2), true, Qt::EditRole); }},
        {"output-settings-unassigned",
         [](KrelCon::OutputConfigurationModel *model) { model->setData(model->index(2, 3), false, Qt::EditRole); }},
    };
    for (const auto &state : states) {
        // Built again for each state, otherwise the conflicting edit would still be there in the
        // unassigned picture.
        const auto preset = stagePreset();
        KrelCon::OutputSettingsDialog dialog(std::make_unique<StillProvider>(preset.get()), catalogue,
                                             at(QStringLiteral("/device/input[1]")));
        // The edit goes through the dialog's own model and comes before the dialog is shown and
        // saved.
        state.stage(dialog.configuration()->model());
        dialog.show();
        gallery.save(&dialog, QString::fromLatin1(state.name), size);
    }
}
