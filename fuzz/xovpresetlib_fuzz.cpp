// Fuzzes the crossover preset library reader on JSON text: a library either reads whole or fails
// with a configuration error; anything else escaping is a fault.
#include "qel/project/xovpresetlibdescription.h"
#include "zan/common/exception.h"
#include "zan/device/jsonobjwithpath.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "leakcheckspaused.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QJsonDocument parseUnchecked(const uint8_t *data, size_t size)
{
    [[maybe_unused]] const LeakChecksPaused paused;
    return QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), int(size)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Real libraries are a few KiB; beyond this, Qt's parser would grow with the input and end long runs
    // in an out-of-memory stop that says nothing about the reader.
    constexpr size_t MaxInputBytes = 64 * 1024;
    if (size > MaxInputBytes)
        return 0;
    // Qt's JSON parser itself loses the values of repeated keys (`{"a": [1], "a": [2]}`); what it
    // allocates is not ours to check, what the reader allocates is.
    const QJsonDocument document = parseUnchecked(data, size);
    if (!document.isObject())
        return 0;
    try {
        const Qel::XovPresetLibDescription library(
            Zan::JsonObjWithPath(document.object(), Zan::JsonPath(QStringLiteral("xov_preset_lib"))));
        int listed = 0;
        for (const auto &manufacturer : document.object().value(QStringLiteral("manufacturers")).toArray())
            for (const auto &line : manufacturer.toObject().value(QStringLiteral("product_lines")).toArray())
                for (const auto &component : line.toObject().value(QStringLiteral("components")).toArray())
                    listed += component.toObject().value(QStringLiteral("preset_ids")).toArray().size();
        if (library.presets().size() != listed)
            std::abort();
    } catch (const Zan::ConfigurationError &) {
    }
    return 0;
}
