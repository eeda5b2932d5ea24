#pragma once

// Tells whether a connected device carries the scenario's encoder preset library: reads the device's
// encoder-preset mapping and compares it slot by slot with the mapping the library would produce.

#include "qel/presetstore/presetlibsnapshot.h"
#include "zan/device/devicepresetmapentry.h"

#include <QDialog>
#include <QPointer>
#include <QVector>

class QComboBox;
class QTextBrowser;
class DeviceLibUploadModel;
class ReadOnlyLibFilteredUploadModel;

namespace Zan {
class Device;
class RetrievePresetMappingRequest;
} // namespace Zan

namespace Qel {
class AbstractConnectedDevicesModel;
class PresetsSystemModel;
} // namespace Qel

class ReadOnlyLibExamineDialog : public QDialog
{
    Q_OBJECT
public:
    ReadOnlyLibExamineDialog(Qel::PresetsSystemModel *presets, Qel::AbstractConnectedDevicesModel *devices,
                             QWidget *parent = nullptr);
    ~ReadOnlyLibExamineDialog() override;

    Zan::Device *currentDevice() const;

    // The comparison of a device's mapping with the library's, as HTML.
    static QString compareMappings(const QVector<Zan::DevicePresetMapEntry> &device,
                                   const QVector<Zan::DevicePresetMapEntry> &expected);

private:
    void triggerRetrieveMapping();
    QString buildComparison() const;
    QString duplicateReport() const;

    DeviceLibUploadModel *m_uploadModel;
    ReadOnlyLibFilteredUploadModel *m_filtered;
    Qel::Kep::PresetLibSnapshot m_snapshot;
    QPointer<Zan::RetrievePresetMappingRequest> m_request;
    QVector<Zan::DevicePresetMapEntry> m_mapping;

    QComboBox *m_selector;
    QTextBrowser *m_status;
};
