#pragma once

#include "zan/preset/samplerate.h"

#include <QString>

// The text under which a sample-rate code is shown wherever a rate is picked or read: "48 kHz" and so
// on, "?" for the invalid code, "Unsupported (n)" for a code that names no rate. Never empty.
QString samplerateDisplayName(Zan::Samplerate code);
