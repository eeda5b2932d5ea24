#include "zan/common/jsonshape.h"

#include <QByteArray>
#include <QSet>
#include <QVector>

#include <algorithm>
#include <iterator>
#include <utility>

namespace Zan {

namespace {

// Where the string whose opening quote is at open ends (its closing quote, or the end of the text).
int stringEnd(const QByteArray &json, int open)
{
    for (int at = open + 1; at < json.size(); ++at) {
        if (json.at(at) == '\\')
            ++at;
        else if (json.at(at) == '"')
            return at;
    }
    return json.size();
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The four hex digits at at as one UTF-16 unit, or -1.
int unitAt(const QByteArray &text, int at)
{
    if (at + 4 > text.size())
        return -1;
    int unit = 0;
    for (int i = at; i < at + 4; ++i) {
        const int digit = hexDigit(text.at(i));
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

// The string between the quotes at open and end as a parser decodes it: UTF-8 text, the one-letter
// escapes and "\uXXXX" as one UTF-16 unit (a surrogate pair is two). A backslash that starts no
// escape stays as it stands; the parser refuses it.
QString decodedString(const QByteArray &json, int open, int end)
{
    const QByteArray raw = json.mid(open + 1, end - open - 1);
    if (!raw.contains('\\'))
        return QString::fromUtf8(raw);
    static const std::pair<char, char> Escapes[] = {{'"', '"'},  {'\\', '\\'}, {'/', '/'}, {'b', '\b'},
                                                    {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'}};
    QString text;
    int run = 0; // where the raw text not yet taken starts
    int at = 0;
    while (at + 1 < raw.size()) {
        if (raw.at(at) != '\\') {
            ++at;
            continue;
        }
        const char letter = raw.at(at + 1);
        const auto escape = std::find_if(std::begin(Escapes), std::end(Escapes),
                                         [letter](const auto &e) { return e.first == letter; });
        const int unit = letter == 'u' ? unitAt(raw, at + 2) : -1;
        if (escape == std::end(Escapes) && unit < 0) {
            at += 2;
            continue;
        }
        text += QString::fromUtf8(raw.constData() + run, at - run);
        text += escape != std::end(Escapes) ? QChar(QLatin1Char(escape->second)) : QChar(ushort(unit));
        at += escape != std::end(Escapes) ? 2 : 6;
        run = at;
    }
    return text + QString::fromUtf8(raw.constData() + run, raw.size() - run);
}

} // namespace

QString jsonShapeRefusal(const QByteArray &json, int maxDepth, JsonKeys keys)
{
    // Per open container: whether it is an object, and the keys it has named so far.
    struct Open
    {
        bool object;
        QSet<QString> keys;
    };
    QVector<Open> open;
    bool keyNext = false;
    for (int at = 0; at < json.size(); ++at) {
        switch (json.at(at)) {
        case '{':
        case '[':
            if (open.size() >= maxDepth)
                return QStringLiteral("JSON nested deeper than %1 levels").arg(maxDepth);
            open.append(Open{json.at(at) == '{', {}});
            keyNext = open.last().object;
            break;
        case '}':
        case ']':
            if (!open.isEmpty())
                open.removeLast();
            keyNext = false;
            break;
        case ',':
            keyNext = !open.isEmpty() && open.last().object;
            break;
        case '"': {
            const int end = stringEnd(json, at);
            if (keyNext && keys == JsonKeys::Unique) {
                const QString key = decodedString(json, at, end);
                if (open.last().keys.contains(key))
                    return QStringLiteral("JSON object with the key \"%1\" twice").arg(key.left(64));
                open.last().keys.insert(key);
            }
            keyNext = false;
            at = end;
            break;
        }
        default:
            break;
        }
    }
    return QString();
}

} // namespace Zan
