#pragma once

#include "zan/binary/fileblock.h"
#include "zan/binary/partialcrc.h"
#include "zan/common/exception.h"
#include "zan/common/logging.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetbinaryfilemapperinterface.h"

#include <QDebug>

#include <memory>
#include <optional>

namespace Zan {

// The read, write and rename flows shared by every family, over the family's ExtendedBinaryFile F.
// A family supplies its schemer, an empty preset and the two mappings between tree and image.
template <typename F>
class AbstractPresetBinaryFileMapper : public PresetBinaryFileMapperInterface
{
public:
    using File = F;
    using Schemer = typename F::AddressSchemer;

    using PresetBinaryFileMapperInterface::binaryToPreset;

    // The header is checked against the image before anything else (FileBlock::checkAgainstImage).
    // Tree errors while filling the tree become TreeImportFailure "Failed to build tree."; every other
    // failure passes unchanged. A partial CRC that does not match is logged, and refused when check is
    // Strict. Strict also refuses an image shorter than the layout its own header describes and, in a
    // family without partial CRC, an image that does not write back as it was read. No partly filled
    // preset escapes.
    std::unique_ptr<DPreset> binaryToPreset(const QByteArray &image, ImageCheck check) const override
    {
        const F file(image);
        file.fileBlock().checkAgainstImage(); // an image shorter than its header fails here, with its own message
        std::unique_ptr<DPreset> preset(createDevicePreset());
        try {
            mapFileToPreset(preset.get(), file);
        } catch (const TreeItemError &e) {
            qCWarning(Zan::lcBinary) << "Failed to read binary:" << e.what();
            throw TreeImportFailure(QStringLiteral("Failed to build tree."));
        }
        const Schemer schemer = schemerForPreset(preset.get());
        if (check == ImageCheck::Strict && qint64(image.size()) < qint64(schemer.size()))
            throw TreeImportFailure(QStringLiteral("The image has %1 bytes, its layout needs %2: it is cut off")
                                        .arg(image.size())
                                        .arg(schemer.size()));
        checkPartialCrc(file, schemer.partialCrcLength(), check);
        if (check == ImageCheck::Strict && schemer.partialCrcLength() == 0)
            checkWritesBack(image, preset.get(), schemer.size());
        return preset;
    }

    QByteArray presetToBinary(const DPreset *preset) const override
    {
        const Schemer schemer = schemerForPreset(preset);
        F file(schemer);
        mapPresetToFile(preset, file);
        FileBlock header = file.fileBlock();
        header.setPartialCrc(0);
        header.setPartialCrc(crcOver(file, schemer.partialCrcLength()));
        return file.bytes();
    }

    // Replaces the name in the device block. When the name lies in the range the partial CRC covers and
    // the image's CRC was correct, the CRC is recomputed so that the device still accepts the image; a
    // CRC that was wrong before stays as it was.
    QByteArray patchPresetName(const QByteArray &image, const QString &name) const override
    {
        F file(image);
        const std::optional<quint32> crcLength = verifiedCrcLength(file);
        file.deviceBlock().setName(name);
        if (crcLength) {
            FileBlock header = file.fileBlock();
            header.setPartialCrc(0);
            header.setPartialCrc(crcOver(file, *crcLength));
        }
        return file.bytes();
    }

protected:
    virtual Schemer schemerForPreset(const DPreset *preset) const = 0;
    virtual DPreset *createDevicePreset() const = 0;
    virtual void mapFileToPreset(DPreset *preset, const F &file) const = 0;
    virtual void mapPresetToFile(const DPreset *preset, F &file) const = 0;

    // How many leading bytes of an existing image the partial CRC covers. By default the image is read
    // and laid out again; a family may answer from the header alone.
    virtual quint32 partialCrcLengthOfImage(const F &file) const
    {
        const std::unique_ptr<DPreset> preset = binaryToPreset(file.bytes());
        return schemerForPreset(preset.get()).partialCrcLength();
    }

private:
    // Families without a partial CRC cover no bytes.
    static void checkPartialCrc(const F &file, quint32 length, ImageCheck check)
    {
        if (length == 0)
            return;
        const FileBlock header = file.fileBlock();
        const quint16 stored = header.partialCrc();
        QByteArray covered = file.bytes().left(int(qMin<qint64>(length, file.bytes().size())));
        if (covered.size() >= FileBlock::HeaderSize) {
            covered[44] = '\0';
            covered[45] = '\0';
        }
        const quint16 computed = partialCrc(covered.constData(), covered.size());
        if (computed == stored && qint64(length) <= qint64(file.bytes().size()))
            return;
        const QString text = QStringLiteral("Partial CRC of the image is 0x%1, its header says 0x%2")
                                 .arg(computed, 4, 16, QLatin1Char('0'))
                                 .arg(stored, 4, 16, QLatin1Char('0'));
        qCWarning(lcBinary).noquote() << text;
        if (check == ImageCheck::Strict)
            throw TreeImportFailure(text);
    }

    // Without a checksum, a damaged byte shows only as an image that does not write back as it was read
    // (the header's CRC field aside, which such families do not use).
    void checkWritesBack(const QByteArray &image, const DPreset *preset, quint32 layoutSize) const
    {
        const QByteArray again = presetToBinary(preset);
        const int length = int(qMin<qint64>(layoutSize, qMin(image.size(), again.size())));
        for (int i = 0; i < length; ++i) {
            if (i == 44 || i == 45 || image.at(i) == again.at(i))
                continue;
            const QString text = QStringLiteral("The image does not read back as stored (byte %1 differs): it is damaged").arg(i);
            qCWarning(lcBinary).noquote() << text;
            throw TreeImportFailure(text);
        }
    }

    // Throws when the schemer's range runs past the image.
    static quint16 crcOver(const F &file, quint32 length)
    {
        if (qint64(length) > qint64(file.bytes().size()))
            throw TreeExportFailure(QStringLiteral("Partial CRC range %1 exceeds the image size %2")
                                        .arg(length)
                                        .arg(file.bytes().size()));
        return partialCrc(file.bytes().constData(), qint64(length));
    }

    // The CRC range of the image when its stored CRC matches it; none when that cannot be confirmed.
    std::optional<quint32> verifiedCrcLength(F &file) const
    {
        FileBlock header = file.fileBlock();
        quint32 length = 0;
        try {
            length = partialCrcLengthOfImage(file);
        } catch (const Exception &) {
            return std::nullopt;
        }
        if (qint64(length) > qint64(file.bytes().size()))
            return std::nullopt;
        const quint16 stored = header.partialCrc();
        header.setPartialCrc(0);
        const bool valid = partialCrc(file.bytes().constData(), qint64(length)) == stored;
        header.setPartialCrc(stored);
        return valid ? std::optional<quint32>(length) : std::nullopt;
    }
};

} // namespace Zan
