/*
 * Exports the simulation's curves into a new or empty folder, one file per curve group with a
 * curve for each channel. The set of needed curves follows the routing. A save checks the folder,
 * asks the simulation for whatever is incomplete and then waits: each completed result triggers a
 * check, and the files are written once nothing is missing. m_savePending marks a waiting save and
 * makes sure it is written only once. The outcome goes to one of two callbacks, followed by
 * finishedSavingCurves.
 */
#include "app/designer/export/curvewriter.h"

#include "app/logging.h"

#include "qel/signalflow/signalflowsim.h"
#include "zan/common/exception.h"
#include "zan/measurement/spkwriter.h"
#include "zan/preset/filenames.h"
#include "zan/response/samplingmetadata.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// The curves of one group, in the order the groups are numbered: one file each.
struct Group
{
    int curveKind;
    int side;
};
// The index in this array is the group number used as key in m_neededCurves. Input groups must
// stay in front, and FirstOutputGroup must equal their count.
constexpr Group Groups[] = {
    {Qel::Sum, Qel::InputSide},  {Qel::Iir, Qel::InputSide},       {Qel::Net, Qel::InputSide},
    {Qel::Iir, Qel::OutputSide}, {Qel::Fir, Qel::OutputSide},      {Qel::NetFilter, Qel::OutputSide},
    {Qel::Net, Qel::OutputSide},
};
constexpr int FirstOutputGroup = 3;

} // namespace

CurveWriter::CurveWriter(Qel::SignalFlowSim *sim, QObject *parent) : QObject(parent), m_sim(sim)
{
    updateNeededCurves();
    connect(sim, &Qel::SignalFlowSim::routingChanged, this, &CurveWriter::updateNeededCurves);
    connect(sim, &Qel::SignalFlowSim::resultCompleted, this, &CurveWriter::checkReadyForSaving);
}

void CurveWriter::updateNeededCurves()
{
    m_neededCurves.clear();
    for (int input = 0; input < m_sim->nInputs(); ++input) {
        for (int group = 0; group < FirstOutputGroup; ++group)
            m_neededCurves.insert(group, Qel::FullCurveId(Groups[group].curveKind, Qel::InputSide, input));
        // Outputs are reached through the inputs that feed them, so an output without any input
        // gets no curve.
        for (const int output : m_sim->outputsForInput(input)) {
            for (int group = FirstOutputGroup; group < int(std::size(Groups)); ++group)
                m_neededCurves.insert(group, Qel::FullCurveId(Groups[group].curveKind, Qel::OutputSide, output));
        }
    }
}

void CurveWriter::saveAllCurves(const QString &folderPath, std::function<void(const QStringList &)> onFinished,
                                std::function<void(const QString &)> onError)
{
    const QFileInfo folder(folderPath);
    if (folder.exists() && !folder.isDir()) {
        onError(tr("\"%1\" is a file, not a folder. Please choose a new or empty folder for the curves.").arg(folderPath));
        return;
    }
    if (folder.exists()) {
        if (!QDir(folderPath).isEmpty()) {
            onError(tr("The folder \"%1\" already holds files. Please choose a new or empty folder.").arg(folderPath));
            return;
        }
    } else if (!folder.dir().mkdir(folder.fileName())) {
        // Creates just the last folder of the path; its parent must already exist.
        onError(tr("The folder \"%1\" could not be created.").arg(folderPath));
        return;
    }
    m_targetFolder.setPath(folderPath);
    // The flag, the folder and the callbacks have to be in place before recompute is called,
    // because a result that completes during the call already leads to checkReadyForSaving.
    m_savePending = true;
    m_onFinished = std::move(onFinished);
    m_onError = std::move(onError);
    for (const Qel::FullCurveId &id : qAsConst(m_neededCurves)) {
        if (!m_sim->isComplete(id))
            m_sim->recompute(id);
    }
    emit savingCurves(folder.fileName());
    // If all curves were complete beforehand, no result signal would follow and the save would
    // wait forever, so it is started here. The flag is tested again in case a result in the loop
    // has already written the files.
    if (m_savePending && allNeededComplete())
        writeCurvesToDir();
}

bool CurveWriter::allNeededComplete() const
{
    // Also true for an empty set: without inputs a save finishes at once with an empty list of
    // files.
    return std::all_of(m_neededCurves.cbegin(), m_neededCurves.cend(),
                       [this](const Qel::FullCurveId &id) { return m_sim->isComplete(id); });
}

void CurveWriter::checkReadyForSaving()
{
    // Results arrive during normal simulation too; without a waiting save they are ignored.
    if (m_savePending && allNeededComplete())
        writeCurvesToDir();
}

void CurveWriter::writeCurvesToDir()
{
    const Zan::SamplingMetaData grid(Zan::StandardGridSampleRateHz, Zan::StandardGridBins);
    // Cleared before any work, so results or callbacks that come in from here on cannot start a
    // second write.
    m_savePending = false;
    QStringList written;
    try {
        for (const int group : m_neededCurves.uniqueKeys()) {
            QList<Qel::FullCurveId> curves = m_neededCurves.values(group);
            // Puts the curves in the file in ascending channel order, whatever order the container
            // returns. The file name also depends on it, as it is taken from the first curve.
            std::sort(curves.begin(), curves.end(),
                      [](const Qel::FullCurveId &a, const Qel::FullCurveId &b) { return a.channel < b.channel; });
            const QString name = Qel::filePrefix(curves.first()) + QStringLiteral(".spk");
            // The curve count is passed as eight bits, which limits a group to 255 curves.
            Zan::SpkWriter writer(Zan::stdFilename(m_targetFolder.absoluteFilePath(name)), grid,
                                  std::uint8_t(curves.size()));
            for (const Qel::FullCurveId &id : qAsConst(curves)) {
                qCDebug(lcApp) << "Writing crvId:" << id.toString();
                const QVector<std::complex<float>> curve = m_sim->getCustomCurve(id, grid);
                writer.write(std::vector<std::complex<float>>(curve.cbegin(), curve.cend()));
            }
            // Each file is committed before the next group starts. If a later group throws, the
            // names collected so far are dropped and only the error is reported.
            writer.commit();
            written.append(name);
        }
    } catch (const Zan::Exception &e) {
        qCWarning(lcApp) << "Curve export into" << m_targetFolder.path() << "failed:" << e.message();
        if (m_onError)
            m_onError(e.message());
        emit finishedSavingCurves();
        return;
    }
    if (m_onFinished)
        m_onFinished(written);
    // Sent after success and failure alike, so it tells listeners that the save is over, not that
    // it worked.
    emit finishedSavingCurves();
}
