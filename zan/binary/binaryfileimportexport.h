#pragma once

#include <QString>

#include <memory>

namespace Zan {

class BinaryConverter;
class DPreset;
class DeviceConfigRepo;

// A preset's device image in a file of its own, and as the source text of a C array of 32-bit
// words for building it into firmware or flash data.
class BinaryFileImportExport
{
public:
    explicit BinaryFileImportExport(const DeviceConfigRepo *repository);
    ~BinaryFileImportExport();

    BinaryFileImportExport(const BinaryFileImportExport &) = delete;
    BinaryFileImportExport &operator=(const BinaryFileImportExport &) = delete;

    // The preset built from all bytes of the file; the converter's errors pass through.
    std::unique_ptr<DPreset> importFromFile(const QString &path) const;
    // Both exports convert first and replace the file only as a whole: a failed conversion or write
    // leaves an existing file untouched. Conversion errors pass through; a file that cannot be
    // written throws PresetSaveFailed.
    void exportToFile(const DPreset *preset, const QString &path) const;
    // swap: print each little-endian word as its numeric value (bytes in reverse order).
    void exportToCFile(const DPreset *preset, const QString &path, bool swap) const;

    // The C-array text of an image.
    static QByteArray cArrayText(const QByteArray &image, bool swap);

private:
    std::unique_ptr<BinaryConverter> m_converter;
};

} // namespace Zan
