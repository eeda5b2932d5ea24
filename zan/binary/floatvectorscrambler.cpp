#include "zan/binary/floatvectorscrambler.h"

#include <cstring>

namespace Zan {

void obfuscate(QVector<float> &values)
{
    values.detach();
    quint32 key = Scrambler::Seed;
    for (float &value : values) {
        quint32 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        bits ^= key;
        std::memcpy(&value, &bits, sizeof bits);
        key = nextKey(key);
    }
}

void deobfuscate(QVector<float> &values)
{
    obfuscate(values);
}

} // namespace Zan
