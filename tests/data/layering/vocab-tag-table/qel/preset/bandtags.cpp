// Each fault a tag of the X-macro table kept as text again.
#include <array>

namespace Qel {

const QString GainText = QStringLiteral("gain");

const char *const BandTags[] = {"gain", "eq"};

static constexpr std::array<const char *, 2> ColumnTags{"gain", "mute"};

// Not faults: an array of texts of which one is no tag, and an array of the typed tags.
const char *const Labels[] = {"gain", "Loud"};
const Zan::Tag *const Tags[] = {&Zan::GainTag, &Zan::MuteTag};

} // namespace Qel
