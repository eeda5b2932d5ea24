/*
 * Copies EQ bands from a scratch tree into the EQ items a channel already has, pairing the two
 * lists by position. A refusal is caught per band, so the bands after it are still written and the
 * caller hears of it through the result.
 */
#include "app/system/autoeq/applyautoeqwrite.h"

#include "app/logging.h"

#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <array>
#include <QStringList>

namespace {

// In this order: a band is switched on before its values arrive, as the table writes it.
const std::array<Zan::Tag, 5> &bandValueTags()
{
    static const std::array<Zan::Tag, 5> tags{Zan::ActiveTag, Zan::EqTypeTag, Zan::FrequencyTag, Zan::GainTag,
                                              Zan::QualityTag};
    return tags;
}

// Switching off may itself be refused; the channel is incomplete either way.
void switchOff(Zan::DPreset *preset, const Zan::TIAddr &eq)
{
    try {
        preset->writeValue(eq.child(Zan::ActiveTag), false, false);
    } catch (const Zan::Exception &e) {
        qCWarning(lcApp) << "Auto EQ could not switch off" << eq.toString() << ":" << e.message();
    }
}

} // namespace

bool applyAutoEqWriteIirToChannel(const Zan::TreeItem *scratchInput, Zan::DPreset *preset, const Zan::TIAddr &channel)
{
    const QList<Zan::TreeItem *> source = scratchInput->childrenByXmlTag(Zan::EqTag);
    const QList<Zan::TIAddr> targets = preset->compileAddrs(Zan::TIBAddr{channel, Zan::EqTag, Zan::TIBAddr::Wildcard{}});
    bool complete = true;
    // With 3 scratch bands and 5 targets, bands 0 to 2 are copied and 3 and 4 switched off; with 5
    // and 3 the loop ends after band 2.
    for (int i = 0; i < targets.size(); ++i) {
        const Zan::TIAddr &eq = targets.at(i);
        if (i >= source.size()) {
            switchOff(preset, eq);
            continue;
        }
        try {
            for (const Zan::Tag &tag : bandValueTags())
                preset->writeValue(eq.child(tag), source.at(i)->childData(tag, 0), false);
        } catch (const Zan::Exception &e) {
            qCWarning(lcApp) << "Auto EQ refused at" << eq.toString() << ":" << e.message();
            // ActiveTag went first, so a refusal at the frequency, say, would otherwise leave a
            // band sounding with new and old values mixed.
            switchOff(preset, eq);
            complete = false;
        }
    }
    return complete;
}
