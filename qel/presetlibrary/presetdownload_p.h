#pragma once

#include "qel/store/devicespec.h"
#include "zan/devices/abstractrequest.h"
#include "zan/device/presetinfolist.h"

#include <QObject>
#include <QPointer>
#include <QVector>

namespace Zan {
class Device;
class DPreset;
class PresetListSyncer;
} // namespace Zan

namespace Qel {

class PresetsSystemModel;

// Presets of a connected device downloaded into the scenario library under one device spec, as the
// library's tables do it: all at once; the first failure, or a preset the library refuses, aborts the
// rest with one report; an aborted download reports nothing.
class PresetDownload : public QObject
{
    Q_OBJECT

public:
    // The store is not owned.
    explicit PresetDownload(PresetsSystemModel *presetsModel, QObject *parent = nullptr);
    ~PresetDownload() override;

    void start(Zan::PresetListSyncer *syncer, const QVector<Zan::PresetInfoList::Index> &indices, const DeviceSpec &spec);
    void abort();

signals:
    void started(const QString &explanation);
    void finished();
    void failed(const QString &html);

private:
    void handleResult(Zan::DPreset *preset, const DeviceSpec &spec);
    void report(const QString &what, Zan::AbstractRequest::FailureReason reason, const Zan::DeviceError &error,
                const Zan::Device *device);

    PresetsSystemModel *m_presetsModel;
    QVector<QPointer<Zan::AbstractRequest>> m_runningRequests;
};

} // namespace Qel
