#pragma once

#include "zan/common/presettypeid.h"

#include <utility>

// One preset type of each built-in family file, in file order.
inline constexpr std::pair<const char *, Zan::PresetTypeId> FamilyPresetTypes[] = {
    {"dsp.fax", 6500},      {"dsp1.fax", 2000},           {"dsp2.fax", 6401},
    {"dsp_user.fax", 6501}, {"virtual_matrix.fax", 6502}, {"vyk.fax", 250},
    {"tqro.fax", 252},      {"dsp_amp_xover.fax", 4000},  {"dsp_amp_global.fax", 4001},
};
