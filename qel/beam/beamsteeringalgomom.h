#pragma once

#include "qel/beam/momtypes.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

namespace Qel {

class BeamsteeringArray;

// Runs the beam optimisation of one beam-steered system for the beam-steering dialog: the
// multi-frequency optimiser as a background task, followed automatically by the FIR conversion of its
// beam filters, with a state for the dialog, progress, cancellation and the finished FIR taps. Lives on
// the GUI thread; every task works on its own copy of the problem.
class BeamsteeringAlgoMom : public QObject
{
    Q_OBJECT

public:
    using OptimizerScore = Mom::OptimizerScore;
    using AbstractAmplitudeProfile = Mom::AbstractAmplitudeProfile;
    using OptimizerResult = Mom::OptimizerResult;
    using FirResult = Mom::FirResult;

    enum State : int { NotReady = 0, Ready = 1, Optimized = 2, Optimizing = 3, Firizing = 4 };
    Q_ENUM(State)

    explicit BeamsteeringAlgoMom(QObject *parent = nullptr);
    ~BeamsteeringAlgoMom() override;

    void setAreas(std::vector<Mom::SoundAreaDefinition> soundAreas, std::vector<Mom::SilentAreaDefinition> silentAreas);
    // Existing beam filters follow the new interpolation settings at once (as new filters: a running FIR
    // conversion keeps the ones it was given).
    void setOptimizerParams(Mom::OptimizerParams params);
    void setBeamsteeringArray(std::unique_ptr<BeamsteeringArray> array);

    void runOptimizer();
    void runFirComputation();
    void cancel();

    // 512 taps of the element's FIR; zeros for an index that is not an element, empty without a problem.
    std::vector<double> firCoeffsForElement(int element) const;
    // An array whose beam-steering channels span a height, and at least one sound area.
    bool isProblemWellFormed() const;
    void updateState();

    State state() const { return m_state; }
    const Mom::OptimizerParams &params() const { return m_params; }
    const std::vector<Mom::SoundAreaDefinition> &soundAreas() const { return m_soundAreas; }
    const std::vector<Mom::SilentAreaDefinition> &silentAreas() const { return m_silentAreas; }
    double progress() const { return m_progress->load(); }
    const OptimizerResult &optimizerResult() const { return m_optimizerResult; }
    const FirResult &firResult() const { return m_firResult; }
    const std::shared_ptr<BeamsteeringArray> &array() const { return m_array; }

signals:
    void stateChanged();
    void computationFinished();
    void computationCancelled();
    // A task ended with an error; nothing of its result was taken over.
    void computationFailed(const QString &message);

private:
    void onOptimizationFinished();
    void onFirizationFinished();
    void setState(State state);
    void cancelFutures();
    Mom::OptimizationProblem problem() const;

    std::vector<Mom::SoundAreaDefinition> m_soundAreas;
    std::vector<Mom::SilentAreaDefinition> m_silentAreas;
    Mom::OptimizerParams m_params;
    std::shared_ptr<BeamsteeringArray> m_array;
    OptimizerResult m_optimizerResult;
    FirResult m_firResult;
    QFutureWatcher<OptimizerResult> *m_optimizerWatcher;
    QFutureWatcher<FirResult> *m_firWatcher;
    State m_state = NotReady;
    std::shared_ptr<std::atomic<bool>> m_cancelFlag;
    std::shared_ptr<std::atomic<double>> m_progress;
};

} // namespace Qel
