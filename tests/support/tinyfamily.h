/*
 * Converts presets of one small type to binary images and back. Schemer computes the layout from
 * the number of outputs, DeviceBlock reads and writes the device record at that layout, and Mapper
 * moves values between the record and the preset tree. TinyRepository hands out the mapper for
 * this type, and namedPreset() makes a preset to feed it.
 */
#pragma once

// A minimal family over the virtual-matrix description (preset type 6502), enough to drive the shared
// mapper flows: a device record with a 24-byte name, the output count and the address of the outputs'
// biquads (four per output). The partial CRC covers the header and the device record.

#include "zan/binary/abstractaddressschemer.h"
#include "zan/binary/abstractpresetbinaryfilemapper.h"
#include "zan/binary/binarymapperbase.h"
#include "zan/binary/blockcodecs.h"
#include "zan/binary/extendedbinaryfile.h"
#include "zan/binary/textfield.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"

#include "support/testrepository.h"

#include <memory>

namespace TinyFamily {

constexpr int NameLength = 24;
constexpr int BiquadsPerOutput = 4;
constexpr Zan::PresetTypeId TypeId = 6502;

// Bytes 0 to 23 hold the name, 24 and 25 the output count, and 28 to 31 the address of the first
// biquad.
struct DeviceRecord : Zan::RawRecord<32> {};

// The image is a 60-byte header, the 32-byte device record and then the biquads, so two outputs
// take 92 bytes plus eight biquads. The count is kept in one byte, which limits a preset to 255
// outputs.
class Schemer : public Zan::AbstractAddressSchemer
{
public:
    explicit Schemer(int nOutputs)
        : m_nOutputs(quint8(nOutputs))
    {
        m_size = 60 + DeviceRecord::Size + quint32(nOutputs) * BiquadsPerOutput * Zan::tBiquad::Size;
    }
    quint8 nOutputs() const override { return m_nOutputs; }
    quint8 nBiquadsOutput() const override { return BiquadsPerOutput; }
    quint32 posDeviceBlock() const override { return 60; }
    // The name opens the device record, so both blocks start at the same position.
    quint32 posNameBlock() const override { return 60; }
    // This comes to 92 bytes, which is also where the biquads start: changing a biquad leaves the
    // partial CRC as it was, changing the name does not.
    quint32 partialCrcLength() const override { return 60 + DeviceRecord::Size; }

private:
    quint8 m_nOutputs;
};

class DeviceBlock : public Zan::StructWrapperBase<DeviceRecord>
{
public:
    using Record = DeviceRecord;
    using StructWrapperBase::StructWrapperBase;

    void init(const Schemer &schemer)
    {
        Zan::Rec::set<quint16, 24>(m_record, schemer.nOutputs());
        // The address must match the layout that Schemer sized, with the biquads directly behind
        // the record at 92.
        Zan::Rec::set<quint32, 28>(m_record, 60 + DeviceRecord::Size);
    }
    QString name() const { return Zan::readZeroTerminatedName(field(), NameLength, true); }
    void setName(const QString &name) { Zan::writeZeroTerminatedName(field(), NameLength, name); }
    int nOutputs() const { return Zan::Rec::get<quint16, 24>(m_record); }
    Zan::tBiquad *biquad(int output, int i) const
    {
        // The biquads lie output by output in one run: output 1, biquad 2 is element 1 * 4 + 2 = 6
        // from the stored address.
        return pointer<Zan::tBiquad>(Zan::Rec::get<quint32, 28>(m_record), output * BiquadsPerOutput + i);
    }

private:
    char *field() const { return reinterpret_cast<char *>(m_record->bytes); }
};

using File = Zan::ExtendedBinaryFile<Schemer, DeviceBlock>;

class Mapper : public Zan::AbstractPresetBinaryFileMapper<File>, public Zan::BinaryMapperBase
{
public:
    using BinaryMapperBase::BinaryMapperBase;

protected:
    Schemer schemerForPreset(const Zan::DPreset *preset) const override
    {
        return Schemer(preset->nChildren(Zan::TIAddr{{Zan::DeviceTag}}, Zan::OutputTag));
    }
    Zan::DPreset *createDevicePreset() const override
    {
        auto *preset = new Zan::DPreset(description());
        // The description cannot tell the type by itself, since type 6504 is bound to the same
        // file, so the id is set here.
        preset->setPresetTypeId(TypeId);
        return preset;
    }
    void mapFileToPreset(Zan::DPreset *preset, const File &file) const override
    {
        const DeviceBlock device = file.deviceBlock();
        Zan::TreeItem *root = preset->deviceItem();
        root->setChildData(QStringLiteral("name"), device.name());
        root->resizeChildArray(QStringLiteral("output"), device.nOutputs());
        for (int o = 0; o < device.nOutputs(); ++o) {
            Zan::TreeItem *output = root->child(Zan::OutputTag, o);
            // Equalisers that the output already has are dropped first, so the tree ends up with
            // those of the file alone.
            output->removeAllChildrenWithTag(QStringLiteral("eq"));
            for (int i = 0; i < BiquadsPerOutput; ++i) {
                const Zan::tBiquad *biquad = device.biquad(o, i);
                // A slot whose word at offset 4 is zero counts as empty and creates no child. The
                // children close up: slots 0 and 2 in use come back as the first and second
                // equaliser.
                if (Zan::Rec::get<quint16, 4>(biquad) != 0)
                    Zan::Bin::readEQ(output->createChild(Zan::EqTag), biquad);
            }
        }
    }
    void mapPresetToFile(const Zan::DPreset *preset, File &file) const override
    {
        // The wrapper points into the file's bytes, so setting values through this local object
        // changes the image itself.
        DeviceBlock device = file.deviceBlock();
        const Zan::TreeItem *root = preset->deviceItem();
        device.setName(root->childData(Zan::NameTag, 0).toString());
        const QList<Zan::TreeItem *> outputs = root->childrenByXmlTag(Zan::OutputTag);
        for (int o = 0; o < outputs.size(); ++o) {
            const QList<Zan::TreeItem *> eqs = outputs.at(o)->childrenByXmlTag(Zan::EqTag);
            // An output has room for four biquads; further equalisers in the preset are not
            // written.
            for (int i = 0; i < qMin(int(eqs.size()), BiquadsPerOutput); ++i)
                Zan::Bin::writeEQ(eqs.at(i), device.biquad(o, i));
        }
        Zan::FileBlock header = file.fileBlock();
        header.setPresetTypeId(TypeId);
        header.setFileVersion(7);
        // The flag is added to those already set in the header, so the others survive.
        header.setFlags(quint16(header.flags() | Zan::FileBlock::FlagComplete));
    }
};

} // namespace TinyFamily

// The built-in descriptions with the tiny family bound to its preset type, so that presets convert to
// real images and names can be patched into them.
class TinyRepository : public TestRepository
{
public:
    std::unique_ptr<Zan::PresetBinaryFileMapperInterface> buildBinaryMapperForPresetTypeId(Zan::PresetTypeId id) const override
    {
        // Other types get null, as in the base class, so only presets of this type can be
        // converted.
        if (id != TinyFamily::TypeId)
            return nullptr;
        return std::make_unique<TinyFamily::Mapper>(configByPresetTypeId(id));
    }
};

// An empty tiny-family preset with this name.
inline std::unique_ptr<Zan::DPreset> namedPreset(const QString &name)
{
    auto preset = emptyPreset(TinyFamily::TypeId);
    preset->deviceItem()->setChildData(QStringLiteral("name"), name);
    return preset;
}
