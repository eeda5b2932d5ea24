#pragma once

#include "app/designer/signalflow/abstractsignalflowdiagram.h"

// One input feeding n outputs: input, master/room EQ, then per output a row of crossover, channel EQ
// and delay, limiter and speaker; the channel EQ and the speaker of an output act as one component.
class SignalFlowDiagram1xn : public AbstractSignalFlowDiagram
{
    Q_OBJECT

public:
    explicit SignalFlowDiagram1xn(QWidget *parent = nullptr);

    // Once, on the empty diagram; outputs in their row order.
    void init(int input, const QList<int> &outputs, const QString &inputName);
};
