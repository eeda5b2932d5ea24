#pragma once

// Presets of the built-in descriptions for the block editors: the Jov module's four-way developer preset
// (type 6500: band limiters, crossover locks, hardware outputs) and the KT5 preset (single limiters), over
// a context whose device type and amplifier characteristic a test may change.

#include "support/app/apptest.h"
#include "support/settablepresetcontext.h"

#include "qel/preset/dcruniversal.h"
#include "qel/preset/defaultpresetrepo.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"

#include <memory>

class EditorTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        context = std::make_shared<SettablePresetContext>();
        setDeviceType(Zan::DeviceTypeId(150));
        repo = std::make_unique<Qel::DefaultPresetRepo>(context, repository());
    }

    // Also the characteristic the context hands out, changed in place as the document's is.
    void setDeviceType(Zan::DeviceTypeId dti)
    {
        if (characteristic)
            *characteristic = Zan::AmplifierCharacteristic(dti);
        else
            characteristic = std::make_unique<Zan::AmplifierCharacteristic>(dti);
        context->setValue(Zan::TIAddr{Zan::ContextTag, Zan::DeviceTypeIdTag}, int(dti.value()));
        context->setValue(Zan::TIAddr{Zan::ContextTag, Zan::AmplifierCharacteristicTag},
                          QVariant::fromValue(static_cast<const Zan::AmplifierCharacteristic *>(characteristic.get())));
    }

    std::unique_ptr<Zan::DPreset> build(Qel::DefaultPresetRepo::Slot slot) const
    {
        return repo->buildPreset(Qel::DefaultPresetRepo::resourceOfSlot(slot));
    }
    std::unique_ptr<Zan::DPreset> buildEmpty(Zan::PresetTypeId pti) const { return repo->buildEmptyPresetForPti(pti); }
    std::unique_ptr<Zan::DPreset> jovFourWay() const { return build(Qel::DefaultPresetRepo::FourWay); }
    std::unique_ptr<Zan::DPreset> kt5() const { return build(Qel::DefaultPresetRepo::Kt5); }

    static Zan::TIAddr output(int i) { return Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, i}; }
    static Zan::TIAddr input(int i) { return Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, i}; }

    // Appends an EQ (or filter) with these values, past every rule.
    static Zan::TreeItem *addChild(Zan::DPreset *preset, const Zan::TIAddr &parent, const QString &tag, bool special)
    {
        Zan::TreeItem *parentItem = preset->itemForAddress(parent);
        Zan::TreeItem *child = parentItem->createChild(tag);
        child->setChildData(QStringLiteral("is-special"), special);
        return child;
    }

    std::shared_ptr<SettablePresetContext> context;
    std::unique_ptr<Zan::AmplifierCharacteristic> characteristic;
    std::unique_ptr<Qel::DefaultPresetRepo> repo;
};
