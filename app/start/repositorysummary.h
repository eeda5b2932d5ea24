#pragma once

class QTextStream;

namespace Qel {
class DCRUniversal;
}

// What the program prints of the built-in preset descriptions and model configuration it loaded: one line per
// preset family with its item kinds, then the models with hardware parameters.
void printRepositorySummary(const Qel::DCRUniversal &repo, QTextStream &out);
