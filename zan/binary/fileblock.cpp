#include "zan/binary/fileblock.h"

#include "zan/binary/abstractaddressschemer.h"

#include <QByteArray>

#include <cstdint>

namespace Zan {

namespace {

tFile *headerOf(QByteArray &bytes)
{
    if (bytes.size() < FileBlock::HeaderSize)
        throw TreeImportFailure(
            QStringLiteral("Filesize too small (%1, expected >%2)").arg(bytes.size()).arg(FileBlock::HeaderSize));
    return reinterpret_cast<tFile *>(bytes.data());
}

// Checks the size itself: the base's arguments are evaluated in no fixed order.
PointerCorrection correctionOf(QByteArray &bytes)
{
    headerOf(bytes);
    PointerCorrection correction;
    correction.begin = bytes.data();
    correction.length = bytes.size();
    correction.selfAddress = qFromLittleEndian<quint32>(bytes.constData());
    return correction;
}

} // namespace

FileBlock::FileBlock(QByteArray &bytes)
    : StructWrapperBase<tFile>(headerOf(bytes), correctionOf(bytes))
{
}

void FileBlock::init(const AbstractAddressSchemer &schemer)
{
    setFileVersion(1);
    Rec::set<quint8, 56>(m_record, schemer.nInputs());
    Rec::set<quint8, 57>(m_record, schemer.nOutputs());
    Rec::set<quint8, 52>(m_record, schemer.nBiquadsInput());
    Rec::set<quint8, 53>(m_record, schemer.nBiquadsOutput());
    Rec::set<quint8, 54>(m_record, schemer.nLimiterInput());
    Rec::set<quint8, 55>(m_record, schemer.nLimiterOutput());
    setNUnits(1);
    Rec::set<quint8, 59>(m_record, schemer.nHardwareoutputs());
    Rec::set<quint16, 48>(m_record, quint16(schemer.nGroupItems()));
    Rec::set<quint32, 4>(m_record, schemer.size() - HeaderSize);
    Rec::set<quint32, 0>(m_record, 0);
    m_correction.selfAddress = 0;
    Rec::set<quint32, 24>(m_record, schemer.posDeviceBlock());
    Rec::set<quint32, 20>(m_record, schemer.posGroupBlock());
    Rec::set<quint32, 16>(m_record, schemer.posNameBlock());
}

bool FileBlock::isInRange(const char *p, int size) const
{
    // Compared as integers: p may come from anywhere.
    const auto position = std::uintptr_t(p);
    const auto begin = std::uintptr_t(m_correction.begin);
    if (position < begin)
        return false;
    const std::uintptr_t offset = position - begin;
    return offset >= std::uintptr_t(HeaderSize) && size > 0 && offset < std::uintptr_t(size);
}

void FileBlock::checkAgainstImage() const
{
    const qint64 length = m_correction.length;
    if (qint64(size()) + HeaderSize != length)
        throw TreeImportFailure(
            QStringLiteral("Image size %1 does not match its header (%2)").arg(length).arg(qint64(size()) + HeaderSize));
    // A lookup that leaves the image fails with its own message first, as in validatePointers.
    const auto behindHeader = [&](const char *p) { return p - m_correction.begin >= HeaderSize; };
    for (const quint32 address : {deviceBlockAddress(), nameBlockAddress()}) {
        if (!behindHeader(pointer<char>(address, 0)))
            throw TreeImportFailure(QStringLiteral("Found erroneous pointers in struct tFile."));
    }
    if (nGroupItems() > 0 && !behindHeader(reinterpret_cast<const char *>(
                                 arrayPointer<tGroupItem>(groupBlockAddress(), nGroupItems()))))
        throw TreeImportFailure(QStringLiteral("Found erroneous pointers in struct tFile."));
}

void FileBlock::validatePointers(int size) const
{
    for (const quint32 address : {deviceBlockAddress(), nameBlockAddress(), groupBlockAddress()}) {
        if (!isInRange(pointer<char>(address, 0), size))
            throw TreeImportFailure(QStringLiteral("Found erroneous pointers in struct tFile."));
    }
}

} // namespace Zan
