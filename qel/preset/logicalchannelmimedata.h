#pragma once

#include "zan/preset/tiaddr.h"

#include <QMimeData>

#include <memory>

namespace Zan {
class DPreset;
}

namespace Qel {

// A logical channel on the clipboard: a clone of the preset it was copied from (so later edits or
// the end of the source leave it as it was) and the channel's address in it. It adds no data format
// of its own; a paster recognises it by its class.
class LogicalChannelMimeData : public QMimeData
{
    Q_OBJECT

public:
    LogicalChannelMimeData(const Zan::DPreset *preset, const Zan::TIAddr &channel);
    ~LogicalChannelMimeData() override;

    const Zan::DPreset *preset() const { return m_preset.get(); }
    const Zan::TIAddr &channel() const { return m_channel; }

private:
    std::unique_ptr<Zan::DPreset> m_preset;
    Zan::TIAddr m_channel;
};

} // namespace Qel
