// Preset tree addresses made of the tag table's tags. Built as it stands it must compile: every step is a
// Zan::Tag, an index or another address. Built with CORVANA_PLANTED_TAG=<n> it must not: case n hands a
// text where a tag is taken, or makes a tag outside the tag file.

#include "zan/preset/tiaddr.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treetags.h"

#include <QString>

#if CORVANA_PLANTED_TAG == 5
namespace Zan {
// A second maker of tags, beside the table.
class TagTable
{
public:
    static inline const Tag GianTag{QStringLiteral("gian")};
};
} // namespace Zan
#elif CORVANA_PLANTED_TAG == 6
namespace Zan {
struct TagTable;
} // namespace Zan
struct Zan::TagTable
{
};
#endif

int addressTheTree()
{
    const Zan::TIAddr gain{Zan::DeviceTag, Zan::InputTag, 2, Zan::EqTag, 0, Zan::GainTag};
    const Zan::TIAddr name = Zan::TIAddr{Zan::DeviceTag}.child(Zan::NameTag);
    const Zan::TIAddr::Part part(Zan::GainTag);
    const Zan::TIBAddr bands{Zan::DeviceTag, Zan::OutputTag, Zan::TIBAddr::Wildcard{}, Zan::EqTag};
    const Zan::Tag *found = Zan::Tag::find(QStringLiteral("gain"));
    const Zan::Tag copy = Zan::GainTag;
    const Zan::Tag *const tags[] = {&Zan::GainTag, &Zan::MuteTag};
    const Zan::TIAddr fromList{Zan::DeviceTag, *tags[1]};
    int sum = gain.positionOf(copy) + int(name.contains(Zan::OutputTag)) + int(found != nullptr) + bands.size()
              + fromList.cousin(Zan::DeviceTag, 1).level() + int(sizeof(part));
#if CORVANA_PLANTED_TAG == 1
    // A misspelt tag as a text.
    sum += Zan::TIAddr{"gian"}.level();
#elif CORVANA_PLANTED_TAG == 2
    // A child named by a text.
    sum += Zan::TIAddr{Zan::DeviceTag}.child(QStringLiteral("gain")).level();
#elif CORVANA_PLANTED_TAG == 3
    // A part of an address made of a text.
    const Zan::TIAddr::Part text(QString("gain"));
    sum += int(sizeof(text));
#elif CORVANA_PLANTED_TAG == 4
    // A tag made outside the tag file.
    const Zan::Tag gian{QStringLiteral("gian")};
    sum += Zan::TIAddr{gian}.level();
#elif CORVANA_PLANTED_TAG == 5 || CORVANA_PLANTED_TAG == 6
    sum += Zan::TIAddr{Zan::TagTable::GainTag}.level();
#elif CORVANA_PLANTED_TAG == 7
    // An array of text tags fed to an address.
    const char *texts[] = {"gain"};
    sum += Zan::TIAddr{Zan::DeviceTag, texts[0]}.level();
#elif CORVANA_PLANTED_TAG == 8
    // A batch pattern with a step as text.
    sum += Zan::TIBAddr{Zan::DeviceTag, QStringLiteral("eq")}.size();
#elif CORVANA_PLANTED_TAG == 9
    // A query by a text.
    sum += int(gain.contains("output"));
#elif CORVANA_PLANTED_TAG == 10
    sum += gain.positionOf(QStringLiteral("output"));
#elif CORVANA_PLANTED_TAG == 11
    // A cousin named by a text.
    sum += gain.cousin(QStringLiteral("input"), 1).level();
#endif
    return sum;
}
