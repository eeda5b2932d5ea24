#pragma once

#include <QString>

class QByteArray;

namespace Zan {

// Whether one object may name a key twice. Qt's JSON parser leaks the values of repeated keys, so
// text for it takes Unique; RapidJSON keeps both members, cereal reads the first.
enum class JsonKeys { MayRepeat, Unique };

// Why JSON text must not reach a parser, or an empty string: objects and arrays nested deeper than
// maxDepth (the recursive parsers overflow the stack on some hundred thousand brackets, far below any
// file bound), or, with JsonKeys::Unique, a key twice in one object, compared as the parser decodes
// it. One pass without recursion; text that is no JSON gets some answer, and its parser refuses it.
QString jsonShapeRefusal(const QByteArray &json, int maxDepth, JsonKeys keys);

} // namespace Zan
