#pragma once

#include <QAbstractTableModel>
#include <QFuture>
#include <QPointer>
#include <QSet>
#include <QVector>

#include <memory>
#include <variant>

class SpeakerSignalSource;

namespace Qel {
class DevicesModel;
class ListenerPosition;
class LoudspeakerSystemObject;
class ScenarioDbManager;
class Simulation;
struct AudioChangeInfo;
} // namespace Qel

// Every loudspeaker system (source) of the scenario with its arrival and level at one listener position
// relative to a reference source, and how its arrival relates to the reference. One level and one
// delay future per row; a cancelled future means "to be computed", started by the next trigger.
class DelayAlignmentModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct NoValue
    {
        // Still being computed ("..."), else no value can be had ("-").
        bool computing = false;
    };
    using Value = std::variant<NoValue, double>;

    enum Relevance { Reference = 0, Irrelevant = 1, Contributing = 2, Incorrect = 3, Undetermined = 4 };
    enum Role {
        ObjectRole = Qt::UserRole + 1,
        RelevanceRole,
        SharesSubsystemRole,
        SplAbsRole,
        SourceRole,
    };

    // source: null asks the manager's simulation.
    DelayAlignmentModel(const Qel::ScenarioDbManager *manager, QObject *parent,
                        std::shared_ptr<SpeakerSignalSource> source = nullptr);
    ~DelayAlignmentModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setReferenceSource(const Qel::LoudspeakerSystemObject *lss);
    const Qel::ListenerPosition *referencePoint() const;
    Qel::LoudspeakerSystemObject *lssForRow(int row) const;
    int rowForLss(const Qel::LoudspeakerSystemObject *lss) const;

    Value delay_ms(int row) const;
    Value splAbs_dB(int row) const;
    Value delayRel_ms(int row) const;
    Value splRel_dB(int row) const;
    Value phpsDelayForSpeaker_ms(const Qel::LoudspeakerSystemObject *lss) const;
    Value phpsSplForSpeaker_dB(const Qel::LoudspeakerSystemObject *lss) const;
    Value phpsDelayRelForSpeaker_ms(const Qel::LoudspeakerSystemObject *lss) const;
    Value phpsSplRelForSpeaker_dB(const Qel::LoudspeakerSystemObject *lss) const;
    Relevance relevanceForSpeaker(const Qel::LoudspeakerSystemObject *lss) const;
    bool sharesSubsystemOfReference(const Qel::LoudspeakerSystemObject *lss) const;

    static QString printPhpsDelay_ms(const Value &value);
    static QString printPhpsSpl_dB(const Value &value);
    // The relevance of relative values: the table of the design, apart from the reference.
    static Relevance relevanceOf(const Value &splRel_dB, const Value &delayRel_ms);

    void markRecomputeAll();
    void markRecomputeAllDelays();
    void markRecomputeAllSpls();
    void markRecomputeForLss(const Qel::LoudspeakerSystemObject *lss);
    void triggerRecomputeMarked();
    QFuture<double> buildSplFutureForLss(Qel::LoudspeakerSystemObject *lss);
    QFuture<double> buildDelayFutureForLss(Qel::LoudspeakerSystemObject *lss);

public slots:
    void setReferencePoint(const Qel::ListenerPosition *point);
    void reloadDevices();
    void onDeviceObjectChanged(int row, const QString &key);

private:
    enum Kind { Level, Delay };
    Value absolute(int row, Kind kind) const;
    Value relative(const Qel::LoudspeakerSystemObject *lss, Kind kind) const;
    void markAll(Kind kind);
    QFuture<double> watch(QFuture<double> future, Qel::LoudspeakerSystemObject *lss, Kind kind);
    void onAudioRelevantChange(const Qel::AudioChangeInfo &info);
    void reportValues(int firstRow, int lastRow);

    Qel::DevicesModel *devices;
    QPointer<Qel::Simulation> simulation;
    std::shared_ptr<SpeakerSignalSource> source;
    QVector<QPointer<Qel::LoudspeakerSystemObject>> rows;
    QPointer<const Qel::ListenerPosition> m_referencePoint;
    QPointer<const Qel::LoudspeakerSystemObject> referenceSource;
    QVector<QFuture<double>> splFutures;
    QVector<QFuture<double>> delayFutures;
    // Computations that failed (a silent system): "-" until the row is marked again.
    QSet<const Qel::LoudspeakerSystemObject *> failed[2];
};
