#pragma once

namespace Qel {

namespace ListenerField {
inline constexpr FieldKey PosX{"pos_x"};
inline constexpr FieldKey DirPhi{"dir_phi"};
} // namespace ListenerField

namespace RectField {
inline constexpr FieldKey Length{"rect.pos_x"};
inline constexpr FieldKey Rise{"rect.pos_z"};
} // namespace RectField

namespace TrapeziumField {
inline constexpr FieldKey BackWidth{"geom2.pos_y"};
} // namespace TrapeziumField

// Two kinds spell this key alike: the first one read names it.
namespace SectorField {
inline constexpr FieldKey Radius{"geom.pos_x"};
} // namespace SectorField

namespace AnnularSectorField {
inline constexpr FieldKey InnerRadius{"geom.pos_x"};
} // namespace AnnularSectorField

namespace CalcField {
inline constexpr FieldKey LTotal{"calc.l_total"};
inline constexpr FieldKey FlX{"calc.fl_x"};
} // namespace CalcField

} // namespace Qel
