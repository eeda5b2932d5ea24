#include "zan/protocol/v2livecmdlevel.h"

#include "zan/preset/routingmatrix.h"

#include <QMap>
#include <QStringList>

namespace Zan::V2LiveCmd {

namespace {

// Devices store these numbers: the order is fixed, entries are only ever appended.
struct LevelTable
{
    LevelTable()
    {
        const QStringList tags = {
            "input", "output", "eq", "gain", "eqtype", "frequency", "quality", "active", "mute", "delay",
            "phase-inversion", "post-fir-delay", "filter", "characteristic", "order", RoutingMatrix::Tag,
            "name", "automixer", "phantom-power", "highpass", "attenuate", "auto-range", "sensitivity",
            "sensitivity-min", "sensitivity-max", "auto-mute", "open-mic-control", "time-to-rise",
            "time-to-fall", "activity-threshold", "mute-threshold", "time-to-rise-solo", "time-to-fall-solo",
            "activity-threshold-solo", "gain-inactive-mic", "threshold-inc-per-mic", "automixer-solo",
            "compressor", "threshold", "attack", "release", "hold-time", "ratio", "auto-gain-flag",
            "settings-lib-id", "group-id", "stereo-link", "solo", "bypass-delay", "bypass-eq", "colour",
            "inputtype", "analog-gain", "aes-gain", "ultimo-gain", "delay192",
        };
        Q_ASSERT(tags.size() == LastLevel);
        for (int i = 0; i < tags.size(); ++i) {
            const auto level = static_cast<Level>(i + 1);
            byTag.insert(tags.at(i), level);
            byLevel.insert(level, tags.at(i));
        }
    }

    QMap<QString, Level> byTag;
    QMap<int, QString> byLevel;
};

// Built on first use: RoutingMatrix::Tag lives in another translation unit, whose static
// initialisation may not have run yet during ours.
const LevelTable &table()
{
    static const LevelTable instance;
    return instance;
}

} // namespace

Level levelByTag(const QString &tag)
{
    return table().byTag.value(tag, NoLevel);
}

QString tagByLevel(Level level)
{
    return table().byLevel.value(level);
}

} // namespace Zan::V2LiveCmd
