#pragma once

#include "zan/preset/preseterrorreport.h"

#include <QList>

namespace Zan {
class DPreset;
}

namespace Qel {
namespace Dev {

// Repairs what it can of the error reports of a developer preset, in list order, each repair seeing
// the earlier ones. Returns the reports whose repair changed the preset; the others are left alone.
QList<Zan::PresetErrorReport> repairPreset(Zan::DPreset *preset, const QList<Zan::PresetErrorReport> &reports);

} // namespace Dev
} // namespace Qel
