/*
 * Builds a fixed answer of crossover preset infos in memory: four zero bytes, then one record per
 * row of a constant table. Each record has a numeric head, six padded text fields and a variable
 * tail of categories, so a reader must take the category count from the head to find the next
 * record.
 */
#include "qel/virtualdevices/amp2mockdevice.h"

#include "zan/common/lebytes.h"

#include <initializer_list>

// The crossover preset infos a test device answers with in place of those of its stored presets.

namespace Qel {

namespace {

struct FixtureRecord
{
    quint8 position;
    const char *line;
    const char *lineName;
    const char *component;
    const char *componentName;
    const char *preset;
    const char *presetName;
    quint16 lowHz;
    quint16 highHz;
    std::initializer_list<quint32> categories;
};

// Text longer than width is cut and shorter text is filled up with zeros, so a text of exactly
// width bytes has no terminating zero.
void appendField(QByteArray &record, const char *text, int width)
{
    QByteArray field(width, '\0');
    const QByteArray bytes = QByteArray(text).left(width);
    field.replace(0, bytes.size(), bytes);
    record += field;
}

} // namespace

QByteArray Amp2MockDevice::responseXoverInfoFixture()
{
    static const FixtureRecord records[] = {
        {0, "mock.sys1", "Mock Line", "fs1", "Small Speaker", "default", "Default", 100, 20000, {8}},
        {1, "mock.sys1", "Mock Line", "2way", "2Way Speaker", "default", "Default", 100, 20000, {4, 7}},
        {2, "mock.sys2", "Demo Line", "fs3", "Very Big Speaker", "default", "Default", 200, 18000, {8}},
        {3, "mock.sys3", "Crazy Line", "fm", "Funky Monkey", "default", "Default", 50, 20000, {3, 5, 7}},
        {4, "mock.sys3", "Crazy Line", "bb", "Bassy Bear", "default", "Default", 50, 20000, {1}},
        {5, "mock.sys3", "Crazy Line", "bb", "Bassy Bear", "ebp", "Extra Bass++", 50, 20000, {1}},
    };
    QByteArray answer(4, '\0');
    for (const FixtureRecord &r : records) {
        QByteArray record(8, '\0');
        record[1] = char(r.position);
        // The count fixes the record length: 8 + 120 + 24 bytes plus 4 per category, so 156 bytes
        // for {8} and 160 for {4, 7}.
        record[2] = char(r.categories.size());
        Zan::LeBytes::writeU16(record, 4, r.lowHz);
        Zan::LeBytes::writeU16(record, 6, r.highHz);
        appendField(record, r.line, 16);
        appendField(record, r.lineName, 24);
        appendField(record, r.component, 16);
        appendField(record, r.componentName, 24);
        appendField(record, r.preset, 16);
        appendField(record, r.presetName, 24);
        record += QByteArray(24, '\0');
        for (quint32 category : r.categories) {
            const int at = record.size();
            record.resize(at + 4);
            Zan::LeBytes::writeU32(record, at, category);
        }
        answer += record;
    }
    return answer;
}

} // namespace Qel
