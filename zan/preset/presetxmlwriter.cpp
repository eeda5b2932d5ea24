#include "zan/preset/presetxmlwriter.h"

#include "zan/common/logging.h"
#include "zan/common/savefile.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/routingmatrix.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"

#include <QBuffer>
#include <QDebug>

#include <cmath>

namespace Zan {

namespace {

const QString Blanks = QStringLiteral("    ");

// Taps as the reader takes them back: one that is no finite number (which a check missed) is written as 0,
// never as "nan" or "inf", which the reader refuses from a file.
QString tapsText(const TreeItem *item)
{
    QString text;
    bool replaced = false;
    for (const float tap : variantToFloatVector(item->data())) {
        replaced = replaced || !std::isfinite(tap);
        text += QString::number(std::isfinite(tap) ? double(tap) : 0.0, 'e', 9) + QLatin1Char(' ');
    }
    if (replaced)
        qCWarning(Zan::lcPreset).noquote() << "Taps of" << item->xmlTag() << "that are no finite numbers written as 0.";
    return text;
}

// The item's value text. Int kinds hold their numbers as doubles, whose standard text switches to
// exponent form for large values ("1e+09"); the file keeps them as decimal integers. No value that is
// no finite number is written: such a double becomes the nearest one its item takes (or its default).
QString valueText(const TreeItem *item)
{
    const TreeItemDescription *description = item->description();
    if (description->qType() == registerFloatVectorMetaType())
        return tapsText(item);
    if (description->qType() == QMetaType::Double && !description->hasValueList()) {
        const double number = item->data().toDouble();
        if (!std::isfinite(number)) {
            const TreeItemDescription::NumberRange storable = description->storableRange();
            QVariant clean = description->cleanData(number);
            // An item without limits clamps to the ends of the doubles, which no device stores.
            if (!(clean.toDouble() >= storable.min && clean.toDouble() <= storable.max))
                clean = description->defaultValue();
            qCWarning(Zan::lcPreset).noquote() << "Value" << number << "of" << item->xmlTag() << "written as" << clean.toString();
            return clean.toString();
        }
    }
    if (description->qType() == QMetaType::Int && !description->hasValueList()) {
        bool ok = false;
        const double number = item->data().toDouble(&ok);
        if (ok && std::nearbyint(number) == number && std::fabs(number) < 9.0e15)
            return QString::number(qint64(number));
    }
    return item->stringValue();
}

QString routingNumber(double value)
{
    return QString::number(value, 'g', 6);
}

QString routingFlag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

PresetXmlWriter::PresetXmlWriter(const DPreset *preset)
    : m_preset(preset)
{
}

void PresetXmlWriter::write(QIODevice *device)
{
    m_xml.setDevice(device);
    m_xml.setAutoFormatting(true);
    m_xml.writeStartDocument();
    m_indentation = 0;
    m_xml.writeStartElement(QStringLiteral("configuration"));
    m_xml.writeAttribute(QStringLiteral("preset-type-id"), QString::number(m_preset->presetTypeId()));
    m_indentation = 1;
    for (const TreeItem *child : m_preset->rootItem()->childItems())
        writeItem(child);
    if (m_preset->presetDescription()->hasRoutingMatrix())
        writeRoutingConnections();
    m_xml.writeEndElement();
    m_xml.writeEndDocument();
    m_xml.setDevice(nullptr);
}

void PresetXmlWriter::writeSubTree(QIODevice *device, const TreeItem *item)
{
    if (!device->open(QIODevice::ReadWrite)) {
        qCDebug(Zan::lcPreset) << "Error while opening device for writing:" << device->errorString();
        return;
    }
    m_xml.setDevice(device);
    m_xml.setAutoFormatting(true);
    m_xml.writeStartDocument();
    m_xml.writeStartElement(QStringLiteral("subtree"));
    m_indentation = 0;
    writeItem(item);
    m_xml.writeEndElement();
    m_xml.writeEndDocument();
    m_xml.setDevice(nullptr);
    device->close();
}

bool PresetXmlWriter::writeFile(const QString &fileName, const TreeItem *item, QString *errorString)
{
    QBuffer buffer;
    if (item) {
        writeSubTree(&buffer, item);
    } else {
        buffer.open(QIODevice::WriteOnly);
        write(&buffer);
        buffer.close();
    }

    QString error;
    if (!saveWholeFile(fileName, buffer.data(), &error)) {
        qCWarning(Zan::lcPreset).noquote() << QStringLiteral("Error while creating file %1: %2").arg(fileName, error);
        if (errorString)
            *errorString = error;
        return false;
    }
    return true;
}

QByteArray PresetXmlWriter::presetToXml(const DPreset *preset)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    PresetXmlWriter(preset).write(&buffer);
    return buffer.data();
}

void PresetXmlWriter::writeItem(const TreeItem *item)
{
    m_xml.writeStartElement(item->xmlTag());
    const QString text = valueText(item);
    if (!text.isEmpty()) {
        // The value on a line of its own, the end tag lined up with the start tag.
        m_xml.writeCharacters(QLatin1Char('\n') + Blanks.repeated(m_indentation + 1) + text + QLatin1Char('\n')
                              + Blanks.repeated(m_indentation));
    }
    for (const TreeItem *child : item->childItems()) {
        ++m_indentation;
        writeItem(child);
        m_indentation = std::max(0, m_indentation - 1);
    }
    m_xml.writeEndElement();
}

void PresetXmlWriter::writeRoutingConnections()
{
    const RoutingMatrix *matrix = m_preset->routingMatrix();
    for (int input = 0; input < matrix->inputCount(); ++input) {
        for (int output = 0; output < matrix->outputCount(); ++output) {
            m_xml.writeStartElement(QStringLiteral("routing-connection"));
            m_xml.writeTextElement(QStringLiteral("routing-input"), QString::number(input + 1));
            m_xml.writeTextElement(QStringLiteral("routing-output"), QString::number(output + 1));
            m_xml.writeTextElement(QStringLiteral("routing-gain"), routingNumber(matrix->gain(input, output)));
            m_xml.writeTextElement(QStringLiteral("routing-delay"), routingNumber(matrix->delay(input, output)));
            m_xml.writeTextElement(QStringLiteral("routing-active"), routingFlag(matrix->onOffState(input, output)));
            m_xml.writeTextElement(QStringLiteral("routing-exclude"),
                                   routingFlag(matrix->excludeFromDelay(input, output)));
            m_xml.writeEndElement();
        }
    }
}

} // namespace Zan
