/*
 * Turns the channel mapping of a speaker's database system into a flat list. setSpeaker copies the
 * mapping into a row vector inside a model reset, and row count, DSP number and channel number are
 * read from that copy. Names are looked up in the system afresh at each display request, through a
 * guarded speaker pointer, so rows can outlast the speaker and then show "-".
 */
#include "qel/presetlibrary/bsachannellistmodel.h"

#include "qel/mapping/mappedspeaker.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/sync/abstractsyncmanager.h" // the mapped device guards its sync manager

#include <QLocale>

namespace Qel {

BsaChannelListModel::BsaChannelListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

BsaChannelListModel::~BsaChannelListModel() = default;

void BsaChannelListModel::setSpeaker(const MappedSpeaker *speaker)
{
    beginResetModel();
    m_speaker = speaker;
    updateAddrList();
    endResetModel();
}

// Sends no model signals itself, so a caller has to wrap it in a reset as setSpeaker does.
void BsaChannelListModel::updateAddrList()
{
    const BeamLoudspeakerSystemObject *system = m_speaker ? m_speaker->databaseSpeaker() : nullptr;
    m_addresses = system ? system->channelMapping(true) : QVector<Kep::ChannelAddr>();
}

int BsaChannelListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_addresses.size();
}

QVariant BsaChannelListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_addresses.size())
        return QVariant();
    const Kep::ChannelAddr &address = m_addresses.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return nameForAddr(address);
    case DspRole:
        return address.dspIndex;
    case ChannelRole:
        return address.channel;
    default:
        return QVariant();
    }
}

QString BsaChannelListModel::nameForAddr(const Kep::ChannelAddr &address) const
{
    const BeamLoudspeakerSystemObject *system = m_speaker ? m_speaker->databaseSpeaker() : nullptr;
    if (!system)
        return QStringLiteral("-");
    // A component number the system does not hold gives null, and a default description then
    // supplies the names.
    const LoudspeakerComponentObject *object = system->components().value(address.component);
    const SpeakerComponentDescription component = object ? object->speakerDescription() : SpeakerComponentDescription();
    // The three texts go in with one arg() call, so a "%2" inside an element name is not taken for
    // a placeholder.
    return tr("%1 (Cmpt %2 - %3)")
        .arg(component.elementName(address.route), QLocale().toString(address.component), component.geometry.name);
}

} // namespace Qel
