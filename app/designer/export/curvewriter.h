#pragma once

#include "qel/signalflow/curveid.h"

#include <QDir>
#include <QMultiMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace Qel {
class SignalFlowSim;
}

// Exports the simulated curves of the working preset as ".spk" files, one per kind of curve with one
// channel per input or output, into a new (or empty) folder, once the simulation has computed them all.
// A folder that holds files is refused, so that no earlier export is overwritten; a file that cannot be
// written ends the export with an error, and onFinished comes only after every file was written, with the
// names of the files, in the order written.
class CurveWriter : public QObject
{
    Q_OBJECT

public:
    CurveWriter(Qel::SignalFlowSim *sim, QObject *parent = nullptr);

    void saveAllCurves(const QString &folderPath, std::function<void(const QStringList &fileNames)> onFinished,
                       std::function<void(const QString &)> onError);

    void updateNeededCurves();
    void checkReadyForSaving();
    void writeCurvesToDir();

signals:
    void savingCurves(const QString &folderName);
    void finishedSavingCurves();

private:
    bool allNeededComplete() const;

    Qel::SignalFlowSim *m_sim;
    QMultiMap<int, Qel::FullCurveId> m_neededCurves;
    bool m_savePending = false;
    QDir m_targetFolder;
    std::function<void(const QStringList &)> m_onFinished;
    std::function<void(const QString &)> m_onError;
};
