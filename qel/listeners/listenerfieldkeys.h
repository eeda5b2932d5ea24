#pragma once

// The keys of the listener objects' records and calculated values: the constants listenerobject.cpp's and
// the area kinds' field tables are built from (see qel/scenario/fieldkeys.h).

#include "qel/store/fieldspec.h"

namespace Qel {

// A listener object's own row (its id, name and colour are spelled like other tables' columns and tags,
// and stay out of the check).
namespace ListenerField {
inline constexpr FieldKey ObjectType{"object_type"};
inline constexpr FieldKey PosX{"pos_x"};
inline constexpr FieldKey PosY{"pos_y"};
inline constexpr FieldKey PosZ{"pos_z"};
inline constexpr FieldKey DirPhi{"dir_phi"};
inline constexpr FieldKey IsComputed{"is_computed"};
} // namespace ListenerField

// A listener area's vertex row: the columns each kind reads under a record name of its own.
namespace VertexField {
inline constexpr FieldKey PosX{"pos_x"};
inline constexpr FieldKey PosY{"pos_y"};
inline constexpr FieldKey PosZ{"pos_z"};
} // namespace VertexField

// The sizes of each kind of listener area, stored in its vertex rows: what each column means differs by
// kind, so each kind names them.
namespace RectField {
inline constexpr FieldKey Length{"rect.pos_x"};
inline constexpr FieldKey Width{"rect.pos_y"};
inline constexpr FieldKey Rise{"rect.pos_z"};
} // namespace RectField

namespace TrapeziumField {
inline constexpr FieldKey Length{"geom.pos_x"};
inline constexpr FieldKey FrontWidth{"geom.pos_y"};
inline constexpr FieldKey Rise{"geom.pos_z"};
inline constexpr FieldKey BackWidth{"geom2.pos_y"};
} // namespace TrapeziumField

namespace SectorField {
inline constexpr FieldKey Radius{"geom.pos_x"};
inline constexpr FieldKey Theta{"geom.pos_y"};
inline constexpr FieldKey Rise{"geom.pos_z"};
} // namespace SectorField

namespace AnnularSectorField {
inline constexpr FieldKey InnerRadius{"geom.pos_x"};
inline constexpr FieldKey Theta{"geom.pos_y"};
inline constexpr FieldKey Rise{"geom.pos_z"};
inline constexpr FieldKey OuterRadius{"geom2.pos_x"};
} // namespace AnnularSectorField

namespace CalcField {
// Listener areas and positions.
inline constexpr FieldKey LTotal{"calc.l_total"};
inline constexpr FieldKey FlX{"calc.fl_x"};
inline constexpr FieldKey FlY{"calc.fl_y"};
inline constexpr FieldKey BrX{"calc.br_x"};
inline constexpr FieldKey BrY{"calc.br_y"};
inline constexpr FieldKey SplTotal{"calc.spl_total"};
} // namespace CalcField

} // namespace Qel
