/*
 * Builds one small preset family for tests from plain calls, without reading a file. The item
 * descriptions are created first and then linked into a tree by tag, so the tags in both halves
 * must match. makeDescription allocates a plain description and passes it to fillDescription; a
 * test with a derived class can call fillDescription on its own object and get the same tree.
 */
#include "dpresettestsupport.h"

#include <QMetaType>

namespace TestFamily {

void fillDescription(Zan::PresetDescription &description, bool hasRoutingMatrix, int minOutputs)
{
    description.setName(QStringLiteral("test-family"));
    description.setRootXmlTag(QStringLiteral("configuration"));
    description.setHasRoutingMatrix(hasRoutingMatrix);
    // These four only group other items, so they hold no value (Void). The tag is also upper-cased
    // for the first argument: "device" gives "DEVICE".
    for (const char *tag : {"configuration", "device", "input", "output"})
        description.createTreeItemDescription(QString::fromLatin1(tag).toUpper(), QString::fromLatin1(tag),
                                              QMetaType::Void);

    auto *name = description.createTreeItemDescription(QStringLiteral("Name"), QStringLiteral("name"),
                                                       QMetaType::QString);
    name->setMax(22);
    name->setDefaultValue(QStringLiteral("Preset"));
    auto *samplerate = description.createTreeItemDescription(QStringLiteral("Samplerate"),
                                                             QStringLiteral("samplerate"), QMetaType::Int);
    samplerate->setDefaultValue(48000);
    // The list holds strings although the item is an Int; the default 48000 matches its second
    // entry.
    samplerate->setValueList({QStringLiteral("44100"), QStringLiteral("48000")}, {});
    auto *gain = description.createTreeItemDescription(QStringLiteral("Gain"), QStringLiteral("gain"),
                                                       QMetaType::Double);
    gain->setMin(-80);
    gain->setMax(20);
    // Factor and offset suit the range: -80 * 10 + 800 is 0 and 20 * 10 + 800 is 1000. Change them
    // together with the limits.
    gain->setTransformFactor(10);
    gain->setTransformOffset(800);
    auto *frequency = description.createTreeItemDescription(QStringLiteral("Frequency"),
                                                            QStringLiteral("frequency"), QMetaType::Double);
    frequency->setMin(20);
    frequency->setMax(20000);
    frequency->setTransformFactor(2);
    frequency->setDefaultValue(1000.0);
    auto *eqtype = description.createTreeItemDescription(QStringLiteral("EQ type"), QStringLiteral("eqtype"),
                                                         Zan::TreeItemDescription::EnumerationType);
    eqtype->setValueList({QStringLiteral("Low Pass"), QStringLiteral("High Pass"), QStringLiteral("Bell")}, {});
    eqtype->setDefaultValue(QStringLiteral("Bell"));

    description.connectTreeItemProperties(QStringLiteral("configuration"), QStringLiteral("device"), 1, 1);
    description.connectTreeItemProperties(QStringLiteral("device"), QStringLiteral("name"), 1, 1);
    description.connectTreeItemProperties(QStringLiteral("device"), QStringLiteral("samplerate"), 1, 1);
    description.connectTreeItemProperties(QStringLiteral("device"), QStringLiteral("input"), 1, 4);
    // Only the lower bound varies. With 0 a device may have no outputs; a minOutputs above 8 would
    // leave no valid count.
    description.connectTreeItemProperties(QStringLiteral("device"), QStringLiteral("output"), minOutputs, 8);
    // The single "gain" description serves inputs and outputs alike, so a changed limit or factor
    // affects both.
    description.connectTreeItemProperties(QStringLiteral("input"), QStringLiteral("gain"), 1, 1);
    description.connectTreeItemProperties(QStringLiteral("input"), QStringLiteral("eqtype"), 1, 1);
    description.connectTreeItemProperties(QStringLiteral("output"), QStringLiteral("gain"), 1, 1);
    description.connectTreeItemProperties(QStringLiteral("output"), QStringLiteral("frequency"), 1, 1);
}

std::unique_ptr<Zan::PresetDescription> makeDescription(bool hasRoutingMatrix, const Zan::ModelConfigRepo *repo,
                                                        int minOutputs)
{
    auto description = std::make_unique<Zan::PresetDescription>(repo);
    fillDescription(*description, hasRoutingMatrix, minOutputs);
    return description;
}

} // namespace TestFamily
