#pragma once

#include <functional>

namespace Zan {
class AbstractRequest;
class DPreset;
} // namespace Zan

namespace Qel {

// How settings dialogs and wizards reach the preset they edit, whether it belongs to a connected
// device or to a scenario object.
class PresetProvider
{
public:
    // What state() answers.
    enum State { Current = 0, NotCurrent = 1, Unavailable = 2 };

    virtual ~PresetProvider();

    // The slot order below is part of the interface: keep it.
    virtual Zan::DPreset *preset() = 0;
    // Writes the preset to where it belongs; the request that does it, null when nothing is sent.
    virtual Zan::AbstractRequest *push() = 0;
    virtual int state() const = 0;
    virtual void fetch(std::function<void()> onSuccess, std::function<void()> onFailure) = 0;
    virtual bool hasDante() const = 0;
};

} // namespace Qel
