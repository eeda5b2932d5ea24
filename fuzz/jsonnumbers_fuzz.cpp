// Fuzzes the number rewriting in front of RapidJSON on any bytes: the text it gives must parse through
// both of RapidJSON's number paths, the full-precision one that cereal takes and the normal one, without
// undefined behaviour or a read out of bounds, whatever the numbers' digits, zeros and exponents.
#include "zan/common/jsonnumbers.h"

// cereal's settings first: its assertions throw, and its default parse takes the full-precision path.
#include <cereal/archives/json.hpp>

#include <rapidjson/document.h>

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

template <unsigned Flags>
void parse(const QByteArray &text)
{
    try {
        rapidjson::Document document;
        document.Parse<Flags>(text.constData(), std::size_t(text.size()));
    } catch (const cereal::RapidJSONException &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 65536)
        return -1;
    QString refusal;
    const QByteArray text =
        Zan::jsonWithReadableNumbers(QByteArray(reinterpret_cast<const char *>(data), int(size)), &refusal);
    if (!refusal.isEmpty())
        return 0;
    parse<rapidjson::kParseFullPrecisionFlag | rapidjson::kParseNanAndInfFlag>(text);
    parse<rapidjson::kParseNoFlags>(text);
    return 0;
}
