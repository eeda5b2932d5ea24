/*
 * Turns one preset edit into the live commands that tell it to a device: a changed value, or a
 * child added or removed. Both builders expand a band into its value addresses with the same
 * helper and then build one command per address. Order matters, because the option on a command
 * says that more of the band follows. If a command cannot be built, the commands collected so far
 * are dropped, so a caller gets a whole group or an empty one.
 */
#include "qel/preset/livemodecmdgroup.h"

#include "zan/common/logging.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treetags.h"

#include <QDebug>

#include <algorithm>
#include <array>
#include <QStringList>

namespace Qel {

namespace {

// Values a device reads from a container command.
constexpr quint32 RemoveChild = 0;
constexpr quint32 AddChild = 1;

bool isEqBand(const Zan::TIAddr &addr)
{
    // The empty test must come first, since last() needs a step to return.
    return !addr.isEmpty() && addr.last().first == Zan::EqTag;
}

// The band's value addresses: type, frequency, quality and gain, then the rest in tree order.
QList<Zan::TIAddr> bandValueAddrs(const Zan::TIAddr &band, const Zan::DPreset *preset)
{
    static const std::array<Zan::Tag, 4> leading = {Zan::EqTypeTag, Zan::FrequencyTag, Zan::QualityTag, Zan::GainTag};
    QList<Zan::TIAddr> addrs;
    const Zan::TreeItem *item = preset->itemForAddressOrNull(band);
    if (!item)
        return addrs;
    for (const Zan::Tag &tag : leading) {
        if (item->hasChild(tag))
            addrs.append(band.child(tag));
    }
    for (const Zan::TreeItem *child : item->childItems()) {
        // Tags already taken in the leading pass are skipped, so no value is sent twice.
        if (std::find(leading.cbegin(), leading.cend(), child->xmlTag()) == leading.cend())
            addrs.append(Zan::Detail::childOfStep(band, {child->xmlTag(), child->position()}));
    }
    return addrs;
}

// Appends one command per address, the option on all but the last; false when one cannot be built.
bool appendValues(Zan::LiveCmdGroup &group, const QList<Zan::TIAddr> &addrs, const Zan::DPreset *preset,
                  bool lastOption)
{
    for (int i = 0; i < addrs.size(); ++i) {
        const bool last = i + 1 == addrs.size();
        // With three addresses and lastOption false, the options run true, true, false.
        const std::optional<Zan::LiveCmd> cmd = Zan::buildV2LiveCmd(addrs.at(i), preset, last ? lastOption : true);
        if (!cmd)
            return false;
        group.append(*cmd);
    }
    return true;
}

} // namespace

LiveModeCmdGroup buildLiveModeCmdGroupV(const Zan::TIAddr &addr, const Zan::DPreset *preset, bool delayRecompute)
{
    LiveModeCmdGroup result;
    const Zan::TIAddr parent = addr.parent();
    // The parent decides: the gain of a band expands to the whole band, while the gain of an input
    // goes out as a single command.
    const QList<Zan::TIAddr> addrs = isEqBand(parent) ? bandValueAddrs(parent, preset) : QList<Zan::TIAddr>{addr};
    if (addrs.isEmpty() || !appendValues(result.cmds, addrs, preset, delayRecompute)) {
        qCWarning(Zan::lcPreset) << "No live cmd for" << addr.toString();
        return LiveModeCmdGroup();
    }
    // first() has an element here, because an empty address list has already returned.
    result.sendAlone = result.cmds.size() >= 2 || result.cmds.first().first.carriesString();
    return result;
}

Zan::LiveCmdGroup buildLiveModeCmdGroupS(const Zan::TIAddr &parent, Zan::ChangeType change, const Zan::TIAddr &child,
                                         const Zan::DPreset *preset)
{
    const Zan::TIAddr addr = parent.descendant(child);
    const bool known = change == Zan::ChangeType::Add || change == Zan::ChangeType::Remove;
    // A whole set of children (index -1) has no single address to name.
    if (!known || child.level() != 1 || child.last().second < 0) {
        qCWarning(Zan::lcPreset) << "No live cmd for structure change at" << addr.toString();
        return Zan::LiveCmdGroup();
    }
    Zan::LiveCmdGroup group;
    const quint32 special = change == Zan::ChangeType::Remove ? RemoveChild : AddChild;
    const std::optional<Zan::LiveCmd> container = Zan::buildV2LiveCmdFromValue(addr, special, false);
    // The values of an added band are read from the preset, so the preset must already hold the
    // new child.
    if (!container || (change == Zan::ChangeType::Add && !appendValues(group, bandValueAddrs(addr, preset), preset, false))) {
        qCWarning(Zan::lcPreset) << "No live cmd for structure change at" << addr.toString();
        return Zan::LiveCmdGroup();
    }
    // Put in front so that the child exists on the device before its values arrive.
    group.prepend(*container);
    return group;
}

} // namespace Qel
