#pragma once

// The interaction mode of the scenario views and their plot controls.

#include <QMetaType>

namespace Qel {
namespace Kep {

enum class UiMode : int {
    Default = 0, // pan, highlight, double-click to edit
    Move = 1,
    Modify = 2,
    Select = 3,
};

} // namespace Kep
} // namespace Qel

Q_DECLARE_METATYPE(Qel::Kep::UiMode)
