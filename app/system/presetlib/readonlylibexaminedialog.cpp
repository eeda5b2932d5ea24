/*
 * Captures the preset library once, lets the user pick a connected device and shows as HTML how
 * that device's encoder mapping compares with it. The constructor wires the selector to
 * triggerRetrieveMapping, which asks the device asynchronously; the reply is stored in m_mapping
 * and goes through buildComparison to compareMappings. At most one request stays connected to the
 * dialog, the one in m_request. A library with duplicate assignments ends this path early: the
 * duplicates are listed and no request is sent.
 */
#include "app/system/presetlib/readonlylibexaminedialog.h"

#include "app/system/kit/dialogsizing.h"

#include "app/system/presetlib/devicelibuploadmodel.h"
#include "app/system/presetlib/readonlylibfiltereduploadmodel.h"
#include "qel/presetstore/devicespecobject.h"
#include "qel/presetstore/presetobject.h"
#include "zan/devices/device.h"
#include "zan/devices/retrievepresetmappingrequest.h"

#include <QComboBox>
#include <QPushButton>
#include <QStringList>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

constexpr quint8 FirstBank = 1;

} // namespace

// m_filtered is built on m_uploadModel, so the members' declaration order matters. m_snapshot is
// not rebuilt later: each comparison made while the dialog is open uses the same one.
ReadOnlyLibExamineDialog::ReadOnlyLibExamineDialog(Qel::PresetsSystemModel *presets,
                                                   Qel::AbstractConnectedDevicesModel *devices, QWidget *parent)
    : QDialog(parent)
    , m_uploadModel(new DeviceLibUploadModel(devices, this))
    , m_filtered(new ReadOnlyLibFilteredUploadModel(m_uploadModel, this))
    , m_snapshot(Qel::Kep::PresetLibSnapshot::build(presets))
    , m_selector(new QComboBox(this))
    , m_status(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("ReadOnlyLibExamineDialog"));
    setWindowTitle(tr("Read-only Device Lib: Examine..."));
    resize(Kos::Kep::openingDialogSize(this, QSize(441, 428)));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_selector->setObjectName(QStringLiteral("deviceSelector"));
    m_status->setObjectName(QStringLiteral("libStatusView"));
    auto *close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    layout->addWidget(m_selector);
    layout->addWidget(m_status);
    layout->addWidget(close);

    m_filtered->setFilterForSpecs(m_snapshot.miniSpecs());
    m_selector->setModel(m_filtered);
    m_selector->setModelColumn(0);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // Connected after setModel, so the index chosen while the selector fills does not start a
    // request. The first one is started explicitly at the end of the constructor.
    connect(m_selector, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ReadOnlyLibExamineDialog::triggerRetrieveMapping);

    if (m_snapshot.hasDuplicates()) {
        // A library with duplicates has no one mapping to compare with: no device is asked.
        m_selector->setEnabled(false);
        // Even a disabled combo box changes its index when devices come or go, so the connection
        // must be cut too. The Close button is unaffected, as only the selector's signals are
        // dropped.
        disconnect(m_selector, nullptr, this, nullptr);
        m_status->setHtml(duplicateReport());
        return;
    }
    m_selector->setEnabled(true);
    if (currentDevice())
        triggerRetrieveMapping();
}

ReadOnlyLibExamineDialog::~ReadOnlyLibExamineDialog()
{
    // The request does not have the dialog as its parent and may still report later; its lambdas
    // must not run on a dialog that is being destroyed.
    if (m_request)
        disconnect(m_request, nullptr, this, nullptr);
}

Zan::Device *ReadOnlyLibExamineDialog::currentDevice() const
{
    // Null when nothing is selected, because the invalid variant converts to a null pointer.
    return m_selector->currentData(Qt::UserRole).value<Zan::Device *>();
}

QString ReadOnlyLibExamineDialog::duplicateReport() const
{
    QString html = tr("<h3>Preset Lib not valid: contains duplicate assignments</h3>") + QLatin1String("<ul>");
    for (auto it = m_snapshot.duplicates.begin(); it != m_snapshot.duplicates.end(); ++it) {
        QStringList groups;
        // Presets of one group are joined by commas and groups by semicolons: the groups {A, B}
        // and {C, D} read "A, B; C, D".
        for (const QVector<Qel::PresetObject *> &group : it.value()) {
            QStringList names;
            for (const Qel::PresetObject *preset : group)
                names.append(preset->name());
            groups.append(names.join(QLatin1String(", ")));
        }
        const QString text = groups.isEmpty() ? QStringLiteral("-") : groups.join(QLatin1String("; "));
        // Titles and preset names are free text, so they are escaped before they enter the HTML.
        html += QLatin1String("<li><strong>") + it.key()->title().toHtmlEscaped() + QLatin1String("</strong>: ")
            + text.toHtmlEscaped() + QLatin1String("</li>");
    }
    return html + QLatin1String("</ul>");
}

void ReadOnlyLibExamineDialog::triggerRetrieveMapping()
{
    if (m_request) {
        // Cut first: the failure an abort reports must not reach the view.
        disconnect(m_request, nullptr, this, nullptr);
        m_request->abort();
    }
    Zan::Device *device = currentDevice();
    if (!device) {
        m_status->setText(tr("No valid device selected"));
        return;
    }
    auto *request = new Zan::RetrievePresetMappingRequest(device);
    m_request = request;
    m_status->setText(tr("Fetching data from device..."));
    connect(request, &Zan::AbstractRequest::finished, this, [this, request] {
        if (!m_request) {
            m_status->clear();
            return;
        }
        // Stored before the comparison is built, since buildComparison reads m_mapping rather than
        // taking an argument.
        m_mapping = Zan::DevicePresetMapEntry::fromAssignments(request->encoderAssignments());
        m_status->setHtml(buildComparison());
    });
    connect(request, &Zan::AbstractRequest::failed, this, [this](Zan::AbstractRequest::FailureReason reason) {
        m_status->setText(tr("Failed retrieving info from device: %1").arg(Zan::AbstractRequest::reasonToString(reason)));
    });
    // Sent last, so that both outcomes are already connected whenever the request reports.
    request->send();
}

QString ReadOnlyLibExamineDialog::buildComparison() const
{
    return compareMappings(
        m_mapping, Qel::Kep::PresetInfo::listToCompleteMapEntries(m_snapshot.toSortedInfos(FirstBank)));
}

// Entries are paired by index and only their value is compared, so both lists must have the same
// slot order. With device values 5, 0, 7 and expected values 5, 3, 7, only index 1 is listed,
// named by the spec id and encoder index of the expected entry.
QString ReadOnlyLibExamineDialog::compareMappings(const QVector<Zan::DevicePresetMapEntry> &device,
                                                  const QVector<Zan::DevicePresetMapEntry> &expected)
{
    if (device.isEmpty())
        return tr("<b>No encoder-preset-mapping found on device</b>");
    // Equal sizes are also what keeps device.at(i) in range in the loop below.
    if (device.size() != expected.size())
        return tr("<b>Device returns mapping of unexpected size: %1 (should be %2) entries")
            .arg(device.size())
            .arg(expected.size());
    QStringList differing;
    for (int i = 0; i < expected.size(); ++i) {
        if (device.at(i).value == expected.at(i).value)
            continue;
        const Zan::DevicePresetMapEntry &e = expected.at(i);
        differing.append(Qel::Kep::stringifyDeviceSpecId(e.deviceSpecId) + QLatin1Char('/')
                         + Qel::Kep::stringifyEncoderIdx({e.encoderIdx.first, e.encoderIdx.second}));
    }
    if (differing.isEmpty())
        return tr("<b>Encoder-preset-mapping agrees with KEP scenario");
    return tr("<h3>The following entries differ on device:</h3>") + QLatin1String("<p>")
        + differing.join(QLatin1String(", ")) + QLatin1String("</p>");
}
