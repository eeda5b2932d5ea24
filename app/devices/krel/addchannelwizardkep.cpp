/*
 * Hands the base class the provider and the facade's model, then sets up a library finder over the
 * same facade in the given mode.
 */
#include "app/devices/krel/addchannelwizardkep.h"

#include "app/devices/krel/xoverpresetfinderlib.h"
#include "qel/speakers/dsddddfacade.h"
#include "qel/sync/presetprovider.h"

namespace KrelCon {

AddChannelWizardKep::AddChannelWizardKep(std::unique_ptr<Qel::PresetProvider> provider, const Qel::SpPrSel::Mode &mode,
                                         std::shared_ptr<Qel::DsdDddFacade> facade, QWidget *parent)
    : AddChannelWizardBase(std::move(provider), facade->xpilModel(), parent)
{
    // The facade is moved only here because the base initialiser above still reads its model.
    init(new XoverPresetFinderLib(std::move(facade)), mode);
}

} // namespace KrelCon
