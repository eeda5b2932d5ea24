#pragma once

#include "zan/devices/abstractrequest.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

namespace Zan {

class DPreset;
class PresetListSyncer;
class RetrievePresetRequest;

// A copy of all presets of one device, held while something destructive happens to it (a firmware
// update): the live preset and every stored preset of one component are downloaded one after the
// other, the owner may process them, and they are written back into their list positions or, after
// erasing the device's user settings, as new presets. One progress value covers each operation.
class PresetBackup : public QObject
{
    Q_OBJECT
public:
    explicit PresetBackup(QObject *parent = nullptr);
    ~PresetBackup() override;

    // Replaces what the backup holds. Component 0xFE counts the positions of the whole list.
    void downloadPresetsFrom(PresetListSyncer *syncer, quint8 component);
    // Into the same list positions; presets beyond the device's list now go in as new ones.
    void restore(PresetListSyncer *syncer);
    // Erases the user settings (presets among them) first, then stores everything as new presets.
    // Only what is restored is erased: the device's network and other settings stay.
    void resetAndRestore(PresetListSyncer *syncer);
    // The live preset first, then the stored presets in list order.
    void processAllPresets(const std::function<void(DPreset *)> &process);
    void clear();
    bool isEmpty() const;

    DPreset *activePreset() const { return m_activePreset; }
    const QList<DPreset *> &storedPresets() const { return m_storedPresets; }

signals:
    void downloadFinished();
    void downloadFailed();
    void restoreFinished();
    void restoreFailed();
    void operationProgressed(double progress);

public slots:
    void reportOperationProgress(double progress);
    void onUpload();
    void onUploadFailed(Zan::AbstractRequest::FailureReason reason);
    void continueDownloading(Zan::PresetListSyncer *syncer, quint8 component);

private:
    void restoreInternal(PresetListSyncer *syncer, bool inPlace);
    void followDownload(RetrievePresetRequest *request, const std::function<void(RetrievePresetRequest *)> &onFinished);
    void followUpload(AbstractRequest *request);

    int m_tasksLeft = 0;
    int m_totalTasks = 0;
    QList<DPreset *> m_storedPresets;
    DPreset *m_activePreset = nullptr;
    QList<QPointer<AbstractRequest>> m_pendingUploads;
};

} // namespace Zan
