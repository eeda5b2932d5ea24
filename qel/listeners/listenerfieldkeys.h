#pragma once

// The keys of the listener objects' records and calculated values: the constants listenerfields.h's and
// the area kinds' field tables are built from (see qel/scenario/fieldkeys.h).

#include "qel/store/fieldspec.h"

namespace Qel {

// A listener object's own row (its id, name and colour are spelled like other tables' columns and tags,
// and stay out of the check).
namespace ListenerField {
inline constexpr FieldKey<int> ObjectType{"object_type"};
inline constexpr FieldKey<double> PosX{"pos_x"};
inline constexpr FieldKey<double> PosY{"pos_y"};
inline constexpr FieldKey<double> PosZ{"pos_z"};
inline constexpr FieldKey<double> DirPhi{"dir_phi"};
inline constexpr FieldKey<bool> IsComputed{"is_computed"};
} // namespace ListenerField

// A listener area's vertex row: the columns each kind reads under a record name of its own.
namespace VertexField {
inline constexpr FieldKey<double> PosX{"pos_x"};
inline constexpr FieldKey<double> PosY{"pos_y"};
inline constexpr FieldKey<double> PosZ{"pos_z"};
} // namespace VertexField

// The sizes of each kind of listener area, stored in its vertex rows: what each column means differs by
// kind, so each kind names them.
namespace RectField {
inline constexpr FieldKey<double> Length{"rect.pos_x"};
inline constexpr FieldKey<double> Width{"rect.pos_y"};
inline constexpr FieldKey<double> Rise{"rect.pos_z"};
} // namespace RectField

namespace TrapeziumField {
inline constexpr FieldKey<double> Length{"geom.pos_x"};
inline constexpr FieldKey<double> FrontWidth{"geom.pos_y"};
inline constexpr FieldKey<double> Rise{"geom.pos_z"};
inline constexpr FieldKey<double> BackWidth{"geom2.pos_y"};
} // namespace TrapeziumField

namespace SectorField {
inline constexpr FieldKey<double> Radius{"geom.pos_x"};
inline constexpr FieldKey<double> Theta{"geom.pos_y"};
inline constexpr FieldKey<double> Rise{"geom.pos_z"};
} // namespace SectorField

namespace AnnularSectorField {
inline constexpr FieldKey<double> InnerRadius{"geom.pos_x"};
inline constexpr FieldKey<double> Theta{"geom.pos_y"};
inline constexpr FieldKey<double> Rise{"geom.pos_z"};
inline constexpr FieldKey<double> OuterRadius{"geom2.pos_x"};
} // namespace AnnularSectorField

// A listener average's member at a position of its relation: whom it takes in, and at what weight.
namespace AverageMemberField {
inline FieldKey<int> memberId(int position)
{
    return FieldKey<int>(internedKey(QStringLiteral("m2m.members.%1.member_id").arg(position)));
}
inline FieldKey<double> weight(int position)
{
    return FieldKey<double>(internedKey(QStringLiteral("m2m.members.%1.weight").arg(position)));
}
} // namespace AverageMemberField

namespace CalcField {
// Listener areas and positions.
inline constexpr FieldKey<double> LTotal{"calc.l_total"};
inline constexpr FieldKey<double> FlX{"calc.fl_x"};
inline constexpr FieldKey<double> FlY{"calc.fl_y"};
inline constexpr FieldKey<double> BrX{"calc.br_x"};
inline constexpr FieldKey<double> BrY{"calc.br_y"};
inline constexpr FieldKey<double> SplTotal{"calc.spl_total"};
} // namespace CalcField

} // namespace Qel
