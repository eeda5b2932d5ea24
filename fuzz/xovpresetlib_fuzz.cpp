// Fuzzes the crossover preset library reader on JSON text: a library either reads whole or fails
// with a configuration error; anything else escaping is a fault.
#include "qel/project/xovpresetlibdescription.h"
#include "zan/common/exception.h"
#include "zan/device/jsonobjwithpath.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The test suite also builds the targets without sanitizers (the program's own build); the leak
// checker's switch exists only with them.
#if defined(__SANITIZE_ADDRESS__)
#define CORVANA_HAS_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define CORVANA_HAS_LSAN 1
#endif
#endif
#ifdef CORVANA_HAS_LSAN
#include <sanitizer/lsan_interface.h>
#endif

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Leak checks off for one scope (a no-op where there is no leak checker).
struct LeakChecksPaused
{
#ifdef CORVANA_HAS_LSAN
    LeakChecksPaused() { __lsan_disable(); }
    ~LeakChecksPaused() { __lsan_enable(); }
#endif
};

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
