#pragma once

#include "zan/filters/biquadparam.h"

#include <QMetaType>
#include <QPair>

#include <memory>
#include <vector>

namespace Zan {

class DPreset;
class DeviceConfigRepo;
class TreeItem;
struct tBiquad;

// The value of a parametric EQ control. Copies share one band list that nobody changes once it is
// shared, so values can be handed on freely.
class CusConEqValue
{
public:
    // A band and its "active" flag; a default band is a flat, inactive bell at 1 kHz.
    using Band = QPair<BiquadParam, bool>;
    using Bands = std::vector<Band>;

    CusConEqValue() = default;
    // A null owner gives a value without band list.
    explicit CusConEqValue(std::unique_ptr<Bands> ownedBands);

    // n default bands; n = 0 gives an empty, non-null band list.
    static CusConEqValue buildZeroEq(int n);

    // One band per "eq" child of /device/input[0] of a virtual-matrix preset.
    static CusConEqValue fromVmPreset(const DPreset *preset);
    // A new virtual-matrix preset whose input 0 holds exactly these bands.
    std::unique_ptr<DPreset> toVmPreset(const DeviceConfigRepo *repository) const;
    // Writes band i into an "eq" item; an index outside the bands throws std::out_of_range.
    void writeToTreeItem(int i, TreeItem *eqItem) const;

    // Device form: one 12-byte biquad record per band, scaled by the virtual-matrix descriptions.
    // fromBinary throws IllegalCusConValue for an EQ type above 10 or a record not marked valid.
    static CusConEqValue fromBinary(const std::vector<tBiquad> &biquads, const DeviceConfigRepo *repository);
    std::vector<tBiquad> toBinary(const DeviceConfigRepo *repository) const;

    int nBands() const;

    std::shared_ptr<const Bands> bands;
};

bool operator==(const CusConEqValue &a, const CusConEqValue &b);
inline bool operator!=(const CusConEqValue &a, const CusConEqValue &b)
{
    return !(a == b);
}

} // namespace Zan

Q_DECLARE_METATYPE(Zan::CusConEqValue)
