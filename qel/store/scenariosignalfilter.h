#pragma once

#include "qel/store/audiochangeinfo.h"

#include <QObject>

class QAbstractItemModel;

namespace Qel {

class AbstractPersistentObjectsModel;
class Scenario;
class ScenarioDbManager;

// Turns the change signals of a scenario into audioRelevantChange, emitted only for changes that
// matter to the acoustic prediction and held back while the manager is in a transition (then
// reported once when the transition ends).
class ScenarioSignalFilter : public QObject
{
    Q_OBJECT

public:
    // A child of the manager; watches its transitions and its scenario row when it has one.
    explicit ScenarioSignalFilter(ScenarioDbManager *dbManager);

    // The sources, attached by whoever builds them.
    void watchDevices(AbstractPersistentObjectsModel *devices);
    void watchRouting(QAbstractItemModel *routing);
    // A model whose reset changes what the scenario sounds like (the speaker library).
    void watchResets(QAbstractItemModel *model);
    void watchScenario(Scenario *scenario);

    void onChange();
    void onChangeWithInfo(const Qel::AudioChangeInfo &info);

signals:
    void audioRelevantChange(Qel::AudioChangeInfo info);

private:
    void onDeviceChanged(AbstractPersistentObjectsModel *devices, int row, const QString &key);
    void onScenarioChanged(const QString &key);
    void onTransitionFinished();

    ScenarioDbManager *m_dbManager;
    bool m_pending = false;
};

} // namespace Qel
