#include "zan/binary/binaryfileimportexport.h"

#include "zan/binary/binaryconverter.h"
#include "zan/common/exception.h"
#include "zan/common/savefile.h"
#include "zan/preset/dpreset.h"

#include <QFile>

#include <algorithm>

namespace Zan {

namespace {

constexpr int WordBytes = 4;
constexpr int WordsPerLine = 4;

void writeWhole(const QString &path, const QByteArray &content)
{
    QString reason;
    if (!saveWholeFile(path, content, &reason))
        throw PresetSaveFailed(path, reason);
}

} // namespace

BinaryFileImportExport::BinaryFileImportExport(const DeviceConfigRepo *repository)
    : m_converter(std::make_unique<BinaryConverter>(repository))
{
}

BinaryFileImportExport::~BinaryFileImportExport() = default;

std::unique_ptr<DPreset> BinaryFileImportExport::importFromFile(const QString &path) const
{
    // A file that cannot be opened reads as empty, which the converter refuses as too small.
    QFile file(path);
    QByteArray image;
    if (file.open(QIODevice::ReadOnly))
        image = file.readAll();
    // A file has no device to ask again: a damaged one is refused, saying why.
    return m_converter->buildPresetFromBinary(image, ImageCheck::Strict);
}

void BinaryFileImportExport::exportToFile(const DPreset *preset, const QString &path) const
{
    writeWhole(path, m_converter->convertPresetToBinary(preset));
}

void BinaryFileImportExport::exportToCFile(const DPreset *preset, const QString &path, bool swap) const
{
    writeWhole(path, cArrayText(m_converter->convertPresetToBinary(preset), swap));
}

QByteArray BinaryFileImportExport::cArrayText(const QByteArray &image, bool swap)
{
    const int nWords = (image.size() + WordBytes - 1) / WordBytes;
    QByteArray text("unsigned int array[] = {\n");
    for (int i = 0; i < nWords; ++i) {
        QByteArray word = image.mid(i * WordBytes, WordBytes);
        if (swap)
            std::reverse(word.begin(), word.end());
        text += "0x" + word.toHex();
        text += (i % WordsPerLine == WordsPerLine - 1) ? " ,\n" : " ,";
    }
    const QByteArray length = QByteArray::number(nWords, 16).rightJustified(8, '0');
    text += "}; \n\n unsigned long array_length = 0x" + length + ";\n\n";
    text += " #define ARRAY_LENGTH 0x" + length + "\n\n";
    return text;
}

} // namespace Zan
