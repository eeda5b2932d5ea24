#pragma once

#include "qel/autoeq/autoeqcurves.h"
#include "qel/store/abstractpersistentobject.h"
#include "zan/filters/biquadparam.h"

#include <QColor>
#include <QFutureWatcher>
#include <QIcon>
#include <QPair>
#include <QVector>

class QTimer;

namespace Zan {
struct AutoEqConfig;
}

namespace Qel {

class AutoEqsModel;
class FieldTable;
class ListenerObject;
class LoudspeakerSystemObject;

// One auto-EQ subsystem: loudspeaker systems sharing one equaliser on a virtual-matrix output, its
// configuration and fitted biquads (tables "auto_eq" and "auto_eq_biquad"), the listener object whose
// predicted response it is fitted to, and the curves derived from that response. While at least one
// viewer has registered interest, every change that affects the curves schedules a recomputation
// 10 ms later: from the simulation when the response may have changed, locally when only the model
// curve's settings did. Only the latest request replaces the curves; a cancelled one changes nothing.
class AutoEqObject : public AbstractPersistentObject
{
    Q_OBJECT

public:
    using Biquads = QVector<QPair<Zan::BiquadParam, bool>>;
    static constexpr int RecomputeDelayMs = 10;

    AutoEqObject(AutoEqsModel *model, const QSqlRecord &record);
    ~AutoEqObject() override;

    static FieldTable fields();
    const FieldSpec *fieldSpec(const QString &key) const override;
    // The columns from "id" to the maximum boost (AutoEqField::MaxBoostDb), and "colour" from file version 3 on.
    static QStringList columns(int fileVersion);
    // The keys whose change moves the target response (the cut-offs, the slope and the biquads).
    static bool affectsTargetResponse(const QString &key);

    QString name() const;
    QColor colour() const;
    void setColour(const QColor &colour);
    // A 26 x 26 swatch of the colour with a one-pixel outline.
    QIcon icon() const;
    QStringList warnings() const { return {}; }
    // Not the only subsystem, and no loudspeaker system names it (public: the editors ask).
    bool isRemovable() const override;

    // None when unset or when the listener objects model has no such object.
    ListenerObject *listenerObject() const;
    // The loudspeaker systems that name this subsystem, in the devices model's order.
    QVector<LoudspeakerSystemObject *> associatedSpeakers() const;
    QVector<int> associatedSpeakerIds() const;
    // The row in the model, which is also the index of the subsystem's virtual-matrix output.
    int vmOutNumber() const;

    // Reads the biquads first when they were not read yet; throws ScenarioDataInconsistency for a
    // stored biquad that is not one.
    Zan::AutoEqConfig autoEqConfig() const;
    void setAutoEqConfig(const Zan::AutoEqConfig &config);
    void selectBiquads() const;
    void setBiquads(Biquads biquads);

    void registerInterest();
    void unregisterInterest();
    void triggerModelCurveUpdate();
    void cancelOngoingModelCurveCalculation();
    bool isModelCurveCalculating() const;
    bool isModelCurveValid() const;
    const Kep::AutoEqCurves &autoEqCurves() const { return m_curves; }
    // Watches the model-curve computation under way (progress views follow it).
    QFutureWatcherBase *modelCurveWatcher() { return &m_curvesWatcher; }

public slots:
    void triggerSrcCurveUpdate();

signals:
    // A recomputation was scheduled while none was pending or running.
    void modelCurveComputationStarted();

protected:
    void removeFromDb() override;
    void save() override;
    QSqlRecord selectRecord(const QString &table) const override;
    QStringList fieldsAffectedBy(const QString &key) const override;
    void finishSetting(const QString &key, const QVariant &value) override;

private slots:
    void actuallyUpdateModelCurve();
    void onModelCurveCalculationFinished();
    void onDevicesModelSpeakersChanged();
    void updateSrcCurveConnection();

private:
    enum class BiquadsState { NotRead, InStep, Changed };

    void restart();
    void restartForSources();
    void connectDevicesModel();
    bool anySpeakerSystemIn(int first, int last) const;

    AutoEqsModel *m_model;
    bool m_srcCurvesDirty = false;
    bool m_speakerRemovalPending = false;
    QMetaObject::Connection m_srcCurveConnection;
    QTimer *m_modelCurveTimer;
    Kep::AutoEqCurves m_curves;
    QFutureWatcher<Kep::AutoEqCurves> m_curvesWatcher;
    mutable Biquads m_biquads;
    mutable BiquadsState m_biquadsState = BiquadsState::NotRead;
    int m_interestCount = 0;
};

} // namespace Qel
