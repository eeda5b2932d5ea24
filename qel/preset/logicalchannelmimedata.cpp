/*
 * Constructor and destructor are defined here, where DPreset is a complete type, as unique_ptr
 * needs for deleting it.
 */
#include "qel/preset/logicalchannelmimedata.h"

#include "zan/preset/dpreset.h"

namespace Qel {

LogicalChannelMimeData::LogicalChannelMimeData(const Zan::DPreset *preset, const Zan::TIAddr &channel)
    : m_preset(preset->clone())
    , m_channel(channel)
{
}

LogicalChannelMimeData::~LogicalChannelMimeData() = default;

} // namespace Qel
