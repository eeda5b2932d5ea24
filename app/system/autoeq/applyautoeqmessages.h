#pragma once

// The texts under the apply page's channel lists.

#include <QString>
#include <QStringList>

// The problem speakers' names, each in double quotes, sorted case-sensitively, in the sentence of
// "Input FIRs" (fir) or of "Connected DSPs (IIR)".
QString applyAutoEqProblemSpeakersText(QStringList names, bool fir);

// The message of "Selected Channels (IIR):" for the channels selected, the EQs they all offer and
// the EQs the search made; alert is set when fewer are offered than used.
QString applyAutoEqChannelSelectionText(int nSelected, int offered, int used, bool *alert);
