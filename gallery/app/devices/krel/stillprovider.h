#pragma once

// The preset provider of the pictures: a preset that is current, on an amplifier with network inputs; nothing
// is sent.

#include "qel/sync/presetprovider.h"

class StillProvider : public Qel::PresetProvider
{
public:
    explicit StillProvider(Zan::DPreset *preset) : m_preset(preset) {}
    Zan::DPreset *preset() override { return m_preset; }
    Zan::AbstractRequest *push() override { return nullptr; }
    int state() const override { return Current; }
    void fetch(std::function<void()> onSuccess, std::function<void()>) override { onSuccess(); }
    bool hasDante() const override { return true; }

private:
    Zan::DPreset *m_preset;
};
