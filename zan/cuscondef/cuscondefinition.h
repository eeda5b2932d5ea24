#pragma once

#include "zan/cuscondef/cusconctldefinition.h"
#include "zan/device/deviceuniqueid.h"

#include <QByteArray>
#include <QColor>
#include <QString>

#include <set>
#include <vector>

namespace Zan {

class BinaryConverter;
struct CusConValues;
struct tCusConInfo;
struct tCusConInfoWithName;

// A whole custom controller: its controls with their connections, name and colour, and what is known
// about its parts on the devices. Ids and names are Latin-1 byte strings; devices keep at most 23 bytes
// of the id and 32 of the display name.
class CusConDefinition
{
public:
    // What follows the control records in a device's share: 32 bytes of name and 4 of colour.
    static constexpr unsigned DefaultTrailerSize = 36;
    static constexpr int DisplayNameSize = 32;
    static constexpr int ControlNameSize = 24;
    static constexpr int ControlRecordSize = 28;
    static constexpr int ConnectionRecordSize = 8;

    // Empty id and name, invalid colour, no display name flag: the start of reading a file.
    CusConDefinition() = default;
    // A new controller with a fresh random id.
    CusConDefinition(const QString &displayName, const QColor &colour);
    // What a device's controller list tells: id, name, device count and trailer size; no controls.
    explicit CusConDefinition(const tCusConInfoWithName &record);

    QByteArray id() const { return m_id; }
    void setId(const QByteArray &id) { m_id = id; }
    QString displayName() const { return QString::fromLatin1(m_displayName); }
    QByteArray displayNameLatin1() const { return m_displayName; }
    void setDisplayNameLatin1(const QByteArray &name) { m_displayName = name; }
    // "name (id)", for logs and status lines.
    QString technicalName() const;

    // Adds the control's devices to dataSources and counts them as involved.
    void addControl(CusConCtlDefinition control);
    // Withdraws the device's connections and its data source entry; nDevicesInvolved stays.
    void removeDevice(DeviceUniqueId uniqueId);
    // Whether any control sets an absolute state (a mute) that must be mirrored into presets.
    bool containsAbsControls() const;
    bool isCompleteForDevice(DeviceUniqueId uniqueId) const { return dataSources.count(uniqueId) > 0; }

    // The record by which devices identify the controller.
    tCusConInfo infoStruct() const;

    // The neutral values: not bypassed, per control the zero of its kind.
    CusConValues buildZeroValues() const;
    // One value per control, of its kind, and every EQ with the band count of the control's default.
    bool isConsistentWith(const CusConValues &values) const;

    // This device's share of the definition: every control record with the connections to this device,
    // EQ defaults, then name and colour. The converter is that of the device the data is meant for.
    QByteArray dataForDevice(DeviceUniqueId uniqueId, const BinaryConverter &converter) const;
    // Merges a device's share into the definition. Contradictions clear isConsistent; malformed data
    // throws TreeImportFailure, SplitOffParseFailed or IllegalCusConValue and clears isConsistent too,
    // keeping what was merged before. Reading never leaves the data.
    void readBackFromDevice(DeviceUniqueId uniqueId, QByteArray data, const BinaryConverter &converter);

    std::vector<CusConCtlDefinition> controls;
    QColor colour;
    unsigned trailerSize = DefaultTrailerSize;
    // Devices whose share of the definition is known.
    std::set<DeviceUniqueId> dataSources;
    int nDevicesInvolved = 0;
    bool isConsistent = true;
    bool hasDisplayName = false;

private:
    void mergeShare(DeviceUniqueId uniqueId, QByteArray &data, const BinaryConverter &converter);

    QByteArray m_id;
    QByteArray m_displayName;
};

} // namespace Zan
