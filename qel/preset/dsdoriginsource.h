#pragma once

#include "zan/device/dsdid.h"
#include "zan/device/xoverpresetinfoprovider.h"

#include <QPair>

#include <optional>

namespace Qel {

// Where a crossover preset comes from: the speaker definition file holding it and its row there.
// The crossover catalogue model answers it; the channel functions only need this one question.
class DsdOriginSource
{
public:
    using DsdId = ::DsdId::IdType<::DsdId::DsdPhantom>;

    virtual ~DsdOriginSource() = default;

    // Nothing when no definition file holds the preset; an empty definition id names the
    // source's own database when includeOwnSource is set.
    virtual std::optional<QPair<DsdId, int>> findDsdOrigin(const Zan::XoverPresetInfoProvider::FullId &id,
                                                           bool includeOwnSource) const = 0;
};

} // namespace Qel
