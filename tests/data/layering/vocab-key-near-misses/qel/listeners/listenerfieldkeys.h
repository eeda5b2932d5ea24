#pragma once

namespace Qel {

namespace ListenerField {
inline constexpr FieldKey PosX{"pos_x"};
inline constexpr FieldKey DirPhi{"dir_phi"};
} // namespace ListenerField

namespace RectField {
inline constexpr FieldKey Length{"rect.pos_x"};
} // namespace RectField

namespace CalcField {
inline constexpr FieldKey LTotal{"calc.l_total"};
} // namespace CalcField

} // namespace Qel
