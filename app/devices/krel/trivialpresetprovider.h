#pragma once

// Lends a working preset to a dialog that takes a provider: nothing is pushed, nothing fetched; the
// lender applies the result itself.

#include "qel/sync/presetprovider.h"
#include "zan/preset/dpreset.h"

#include <QPointer>

namespace KrelCon {

class TrivialPresetProvider : public Qel::PresetProvider
{
public:
    explicit TrivialPresetProvider(Zan::DPreset *preset) : m_preset(preset) {}

    Zan::DPreset *preset() override { return m_preset.data(); }
    Zan::AbstractRequest *push() override { return nullptr; }
    int state() const override { return Current; }
    void fetch(std::function<void()> onSuccess, std::function<void()>) override { onSuccess(); }
    bool hasDante() const override { return true; }

private:
    QPointer<Zan::DPreset> m_preset;
};

} // namespace KrelCon
