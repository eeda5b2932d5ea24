#pragma once

// A preset provider over a preset the test holds: state, Dante and the fetch are the test's to stage, and
// pushes are counted.

#include "qel/sync/presetprovider.h"
#include "zan/preset/dpreset.h"

#include <functional>

namespace KrelTest {

class FakePresetProvider : public Qel::PresetProvider
{
public:
    struct Record
    {
        int pushes = 0;
        int fetches = 0;
        std::function<void()> onSuccess;
        std::function<void()> onFailure;
        bool destroyed = false;
    };

    FakePresetProvider(Zan::DPreset *preset, Record *record) : m_preset(preset), m_record(record) {}
    ~FakePresetProvider() override { m_record->destroyed = true; }

    Zan::DPreset *preset() override { return m_preset; }
    Zan::AbstractRequest *push() override
    {
        ++m_record->pushes;
        return nullptr;
    }
    int state() const override { return providerState; }
    void fetch(std::function<void()> onSuccess, std::function<void()> onFailure) override
    {
        ++m_record->fetches;
        m_record->onSuccess = std::move(onSuccess);
        m_record->onFailure = std::move(onFailure);
    }
    bool hasDante() const override { return dante; }

    int providerState = Current;
    bool dante = true;

private:
    Zan::DPreset *m_preset;
    Record *m_record;
};

} // namespace KrelTest
