#pragma once

#include "zan/common/records.h"

namespace Zan {

class PresetDescription;
class TreeItem;

// Base of every family mapper: the description it was built with (owned by the repository) and the
// tree side of the limiter record.
class BinaryMapperBase
{
public:
    explicit BinaryMapperBase(const PresetDescription *description);
    virtual ~BinaryMapperBase();

    const PresetDescription *description() const { return m_description; }

    // Fills the limiter item from its record; a record not marked valid leaves the item unchanged.
    void readLimiter(TreeItem *item, const tLimiter *record) const;

private:
    const PresetDescription *m_description;
};

} // namespace Zan
