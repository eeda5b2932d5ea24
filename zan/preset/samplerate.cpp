/*
 * Compares as int before narrowing to quint8, so 257 gives SamplerateInvalid and not code 1.
 */
#include "zan/preset/samplerate.h"

namespace Zan {

Samplerate samplerateFromCode(int code)
{
    return code >= Samplerate48000 && code <= Samplerate192000 ? Samplerate(code) : SamplerateInvalid;
}

} // namespace Zan
