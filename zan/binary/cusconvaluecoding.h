#pragma once

// Custom-controller values in the form devices store and exchange: type-length-value entries,
// optionally after a two-byte header that carries the controller's bypass flag.

#include "zan/common/presettypeid.h"
#include "zan/cuscon/cusconctltype.h"

#include <QByteArray>
#include <QVariant>
#include <QVector>

#include <optional>

namespace Zan {

class CusConEqValue;
class DeviceConfigRepo;
struct CusConValue;
struct CusConValues;
struct tCusConCtlValueHeader;

// Gains and delays are coded by the "gain" and "delay192" items of the virtual-matrix description,
// asked of the repository (which must outlive the coder) each time. Readers consume their input
// from the front.
class CusConValueCoding
{
public:
    explicit CusConValueCoding(const DeviceConfigRepo *repository);

    // Writing throws IllegalCusConValue for an EQ of more than 21 bands (its length does not fit
    // the entry's length byte) and the description's errors for values it cannot code.
    QByteArray convertCusConValuesToBinary(const QVector<CusConValue> &values) const;
    QByteArray convertCusConValuesToBinaryPlusHeader(const CusConValues &values) const;
    // The value bytes only, without entry header.
    QByteArray convertSingleValueToBinary(const CusConValue &value) const;
    QByteArray convertCusConEqValueToBinary(const CusConEqValue &eq) const;

    // Malformed input logs a debug line and gives nothing; 1 or 2 trailing bytes are ignored.
    std::optional<QVector<CusConValue>> buildCusConValuesFromBinary(QByteArray bytes) const;
    std::optional<CusConValues> buildCusConValuesFromBinaryPlusHeader(QByteArray bytes) const;

    // One bare value of the type off the front of bytes, coded by the descriptions of the preset
    // type; nothing (and nothing taken) when too few bytes remain or the type has no value.
    std::optional<QVariant> trySplitOffSingleCusConValue(QByteArray &bytes, CusConCtlType type,
                                                         PresetTypeId presetTypeId);
    std::optional<QVariant> checkHeaderAndReadEqParametric(const tCusConCtlValueHeader &header,
                                                           QByteArray &remaining) const;
    // Nothing (after a debug line) when the biquads do not form an EQ value; too few bytes throw
    // SplitOffParseFailed.
    std::optional<QVariant> readEqParametric(QByteArray &remaining, int nBands) const;
    CusConEqValue splitOffCusConEqValue(QByteArray &remaining, int nBands) const;

private:
    const DeviceConfigRepo *m_repository;
};

} // namespace Zan
