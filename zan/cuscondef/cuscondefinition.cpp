#include "zan/cuscondef/cuscondefinition.h"

#include "zan/binary/binaryconverter.h"
#include "zan/common/exception.h"
#include "zan/common/lebytes.h"
#include "zan/cuscon/cusconvalue.h"
#include "zan/cuscon/tcusconinfo.h"
#include "zan/cuscondef/tcusconinfowithname.h"
#include "zan/preset/treetags.h"
#include "zan/protocol/v2livecmdlevel.h"

#include <QPair>
#include <QUuid>

#include <algorithm>

namespace Zan {

namespace {

constexpr int ConnectionPairs = 3;
constexpr int EqBandSize = 12;

// Bytes up to the first zero, at most maxLength.
QByteArray upToNul(const QByteArray &field, int maxLength)
{
    const QByteArray cut = field.left(maxLength);
    const int nul = cut.indexOf('\0');
    return nul < 0 ? cut : cut.left(nul);
}

QByteArray zeroPadded(const QByteArray &text, int length)
{
    QByteArray field = text.left(length);
    field.append(QByteArray(length - field.size(), '\0'));
    return field;
}

// Takes n bytes off the front; throws when fewer are there.
QByteArray takeFront(QByteArray &data, int n)
{
    if (data.size() < n)
        throw SplitOffParseFailed(n, data.size());
    const QByteArray front = data.left(n);
    data.remove(0, n);
    return front;
}

// The elements below the root "device", deepest first, as (level, index) pairs; an element whose tag
// has no level and pairs beyond the third are not stored.
QByteArray connectionRecord(const TIAddr &address)
{
    QByteArray record(CusConDefinition::ConnectionRecordSize, '\0');
    const int below = std::max(0, address.level() - 1);
    for (int pair = 0; pair < std::min(below, ConnectionPairs); ++pair) {
        const TIAddr::Step &step = address.at(address.level() - 1 - pair);
        record[2 * pair] = char(V2LiveCmd::levelByTag(step.first));
        record[2 * pair + 1] = char(quint8(step.second));
    }
    return record;
}

TIAddr addressFromRecord(const QByteArray &record)
{
    TIAddr address{DeviceTag};
    for (int pair = ConnectionPairs - 1; pair >= 0; --pair) {
        if (const Tag *tag = V2LiveCmd::tagByLevel(V2LiveCmd::Level(quint8(record.at(2 * pair)))))
            address = address.child(*tag, quint8(record.at(2 * pair + 1)));
    }
    return address;
}

void removeConnectionsOf(CusConCtlDefinition &control, DeviceUniqueId uniqueId)
{
    auto &connections = control.connections;
    connections.erase(std::remove_if(connections.begin(), connections.end(),
                                     [uniqueId](const CusConConnection &c) { return c.deviceUniqueId == uniqueId; }),
                      connections.end());
}

QVariant zeroValue(const CusConCtlDefinition &control)
{
    switch (control.type) {
    case CusConCtlType::Gain: return QVariant::fromValue(qMakePair(false, 0.0));
    case CusConCtlType::Delay: return QVariant(0.0);
    case CusConCtlType::Mute: return QVariant::fromValue(CusConMuteValue::NoState);
    case CusConCtlType::EqParametric: return QVariant::fromValue(control.defaultValueEq);
    default: return QVariant();
    }
}

} // namespace

CusConDefinition::CusConDefinition(const QString &displayName, const QColor &colour)
    : colour(colour)
    , hasDisplayName(true)
    , m_id(QUuid::createUuid().toRfc4122().toBase64(QByteArray::OmitTrailingEquals))
    , m_displayName(displayName.toLatin1())
{
}

CusConDefinition::CusConDefinition(const tCusConInfoWithName &record)
    : trailerSize(record.info().trailerSize())
    , nDevicesInvolved(record.info().nDevicesInvolved())
    , hasDisplayName(record.info().trailerSize() >= DisplayNameSize)
    , m_id(record.info().id())
    , m_displayName(record.name())
{
}

QString CusConDefinition::technicalName() const
{
    return QStringLiteral("%1 (%2)").arg(displayName(), QString::fromLatin1(m_id));
}

void CusConDefinition::addControl(CusConCtlDefinition control)
{
    for (const CusConConnection &connection : control.connections)
        dataSources.insert(connection.deviceUniqueId);
    controls.push_back(std::move(control));
    nDevicesInvolved = int(dataSources.size());
}

void CusConDefinition::removeDevice(DeviceUniqueId uniqueId)
{
    dataSources.erase(uniqueId);
    for (CusConCtlDefinition &control : controls)
        removeConnectionsOf(control, uniqueId);
}

bool CusConDefinition::containsAbsControls() const
{
    return std::any_of(controls.begin(), controls.end(),
                       [](const CusConCtlDefinition &c) { return c.type == CusConCtlType::Mute; });
}

tCusConInfo CusConDefinition::infoStruct() const
{
    tCusConInfo info;
    info.setNDevicesInvolved(quint8(nDevicesInvolved));
    info.setId(m_id);
    info.setTrailerSize(quint16(DefaultTrailerSize));
    return info;
}

CusConValues CusConDefinition::buildZeroValues() const
{
    CusConValues values;
    values.ctlValues.reserve(int(controls.size()));
    for (const CusConCtlDefinition &control : controls)
        values.ctlValues.append(CusConValue{control.type, zeroValue(control), false});
    return values;
}

bool CusConDefinition::isConsistentWith(const CusConValues &values) const
{
    if (values.ctlValues.size() != int(controls.size()))
        return false;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const CusConCtlDefinition &control = controls[i];
        const CusConValue &value = values.ctlValues.at(int(i));
        if (value.type != control.type)
            return false;
        if (control.type == CusConCtlType::EqParametric
            && value.value.value<CusConEqValue>().nBands() != control.defaultValueEq.nBands())
            return false;
    }
    return true;
}

QByteArray CusConDefinition::dataForDevice(DeviceUniqueId uniqueId, const BinaryConverter &converter) const
{
    QByteArray data;
    for (const CusConCtlDefinition &control : controls) {
        QByteArray connections;
        int nLocal = 0;
        for (const CusConConnection &connection : control.connections) {
            if (connection.deviceUniqueId != uniqueId)
                continue;
            connections.append(connectionRecord(connection.address));
            ++nLocal;
        }
        QByteArray record = zeroPadded(control.name, ControlNameSize);
        record.append(char(control.type));
        record.append(char(quint8(nLocal)));
        record.append(char(quint8(control.defaultValueEq.nBands())));
        record.append('\0');
        data.append(record).append(connections);
        if (control.type == CusConCtlType::EqParametric)
            data.append(converter.convertCusConEqValueToBinary(control.defaultValueEq));
    }
    data.append(zeroPadded(m_displayName, DisplayNameSize));
    QByteArray colourBytes(4, '\0');
    LeBytes::writeU32(colourBytes, 0, colour.rgb());
    data.append(colourBytes);
    return data;
}

void CusConDefinition::readBackFromDevice(DeviceUniqueId uniqueId, QByteArray data, const BinaryConverter &converter)
{
    dataSources.insert(uniqueId);
    try {
        mergeShare(uniqueId, data, converter);
    } catch (const Exception &) {
        // A share that cannot be read to its end has not been delivered whole.
        isConsistent = false;
        throw;
    }
}

void CusConDefinition::mergeShare(DeviceUniqueId uniqueId, QByteArray &data, const BinaryConverter &converter)
{
    const bool hadControls = !controls.empty();
    const qint64 trailer = trailerSize;
    int pos = -1;
    while (qint64(data.size()) - trailer >= ControlRecordSize) {
        const QByteArray record = takeFront(data, ControlRecordSize);
        ++pos;
        const QByteArray name = upToNul(record, ControlNameSize);
        const auto type = CusConCtlType(quint8(record.at(24)));
        const int nConnections = quint8(record.at(25));
        const int nBands = quint8(record.at(26));

        if (pos < int(controls.size())) {
            const CusConCtlDefinition &known = controls[std::size_t(pos)];
            // Devices keep 24 bytes of a control's name.
            if (known.name.left(ControlNameSize) != name || known.type != type) {
                // Skip what the record announces and go on with the next record.
                isConsistent = false;
                takeFront(data, nConnections * ConnectionRecordSize);
                takeFront(data, nBands * EqBandSize);
                continue;
            }
        } else if (hadControls) {
            isConsistent = false;
            break;
        } else {
            CusConCtlDefinition control;
            control.name = name;
            control.type = type;
            controls.push_back(std::move(control));
        }

        if (qint64(data.size()) - trailer < qint64(ConnectionRecordSize) * nConnections) {
            isConsistent = false;
            throw TreeImportFailure(
                QStringLiteral("Inconsistent CusCon definition: too many local connections claimed"));
        }
        CusConCtlDefinition &control = controls[std::size_t(pos)];
        removeConnectionsOf(control, uniqueId);
        for (int i = 0; i < nConnections; ++i)
            control.connections.push_back({uniqueId, addressFromRecord(takeFront(data, ConnectionRecordSize))});

        if (control.type == CusConCtlType::EqParametric) {
            control.defaultValueEq = converter.splitOffCusConEqValue(data, nBands);
        } else if (nBands != 0) {
            isConsistent = false;
            throw TreeImportFailure(QStringLiteral("nEqBands == %1 for type %2: not understood")
                                        .arg(nBands)
                                        .arg(int(control.type)));
        }
    }
    if (int(controls.size()) != pos + 1)
        isConsistent = false;

    const QByteArray name = upToNul(takeFront(data, DisplayNameSize), DisplayNameSize);
    // Devices keep at most 32 bytes of the name.
    const QByteArray known = m_displayName.left(DisplayNameSize);
    if (name != known) {
        isConsistent = false;
        throw TreeImportFailure(QStringLiteral("Display name mismatch in CusConDefinition: %1 vs. %2")
                                    .arg(QString::fromLatin1(name), QString::fromLatin1(known)));
    }

    if (trailerSize > 35) {
        const QColor deviceColour(QRgb(LeBytes::readU32(takeFront(data, 4), 0) | 0xFF000000U));
        if (colour.isValid() && colour.rgb() != deviceColour.rgb()) {
            isConsistent = false;
            throw TreeImportFailure(QStringLiteral("Display colour mismatch in CusConDefinition: %1 vs. %2")
                                        .arg(deviceColour.name(), colour.name()));
        }
        colour = deviceColour;
    }
}

} // namespace Zan
