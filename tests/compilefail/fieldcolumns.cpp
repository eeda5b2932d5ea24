// Column positions made of a field table. Built as it stands it must compile: each position is counted
// among the rows of its key's table, a link its owner writes skipped. Built with CORVANA_PLANTED_COLUMN=<n>
// it must not: case n asks for the column of a key that has none.

#include "qel/scenario/loudspeakersystemfields.h"
#include "qel/store/fieldspec.h"

namespace {

constexpr char Own[] = "own";
constexpr char Joined[] = "joined";
constexpr Qel::FieldSpec Table[] = {
    {"owner_id", Own, Qel::FieldType::Int, "", 0, Qel::OwnerLinkField},
    {"a", Own, Qel::FieldType::Int, "", 0, Qel::NoFieldFlag},
    {"joined.b", Joined, Qel::FieldType::Int, "", 0, Qel::NoFieldFlag},
    {"c", Own, Qel::FieldType::Int, "", 0, Qel::NoFieldFlag},
    {"joined.d", Joined, Qel::FieldType::Int, "", 0, Qel::NoFieldFlag},
};

static_assert(Qel::columnOf(Table, Qel::FieldName{"a"}) == 0 && Qel::columnOf(Table, Qel::FieldName{"c"}) == 1);
static_assert(Qel::columnOf(Table, Qel::FieldName{"joined.b"}) == 0
              && Qel::columnOf(Table, Qel::FieldName{"joined.d"}) == 1);
static_assert(Qel::columnOf(Qel::LsFieldTable, Qel::LsField::PosX) == 2);

#if CORVANA_PLANTED_COLUMN == 1
// A key of another record.
constexpr int Planted = Qel::columnOf(Qel::LsFieldTable, Qel::DspField::Id);
#elif CORVANA_PLANTED_COLUMN == 2
// The owner's link: stored, but no column of the object's record.
constexpr int Planted = Qel::columnOf(Table, Qel::FieldName{"owner_id"});
#endif

} // namespace
