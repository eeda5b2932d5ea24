/*
 * Shows the sync status of a custom controller and lists the devices found for it. The constructor
 * builds the dialog and connects to the syncer's stateChanged, and each change then rebuilds the
 * whole text: buildMessage() collects the facts from the syncer and composeMessage() turns them
 * into rich text. The dialog grows when the new text needs more room.
 */
#include "app/devices/cuscon/cuscondetailedstatusdisplay.h"

#include "qel/cuscon/devicesyncer.h"
#include "qel/cuscon/overviewmodel.h"
#include "zan/devices/device.h"
#include "zangui/scaling/scaler.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Names are escaped because the label renders rich text; a name containing "<b>" would otherwise
// be taken as markup.
QString deviceList(const std::vector<const Zan::Device *> &devices)
{
    QString list = QStringLiteral("<ul>");
    for (const Zan::Device *device : devices)
        list += QStringLiteral("<li>") + device->technicalName().toHtmlEscaped() + QStringLiteral("</li>");
    return list + QStringLiteral("</ul>");
}

} // namespace

CusConDetailedStatusDisplay::CusConDetailedStatusDisplay(const Qel::Cus::DeviceSyncer *syncer, QWidget *parent)
    : QDialog(parent), m_syncer(syncer), m_label(new QLabel(QStringLiteral("TextLabel"), this))
{
    setObjectName(QStringLiteral("CusConDetailedStatusDisplay"));
    // Stays as the title when there is no syncer, since updateTitle() then changes nothing.
    setWindowTitle(tr("Status of CusCon XYZ"));
    resize(ZanGui::Scaler(this).size(QSize(430, 233)));
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setTextFormat(Qt::RichText);
    m_label->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, Qt::Horizontal, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(m_label);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::close);
    // The Close button has the reject role, so a click on it arrives through this signal.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    if (syncer)
        connect(syncer, &Qel::Cus::DeviceSyncer::stateChanged, this, &CusConDetailedStatusDisplay::updateMessage);
    updateMessage();
    updateTitle();
}

void CusConDetailedStatusDisplay::updateTitle()
{
    if (m_syncer)
        setWindowTitle(tr("Status of \"%1\"").arg(m_syncer->displayName()));
}

void CusConDetailedStatusDisplay::updateMessage()
{
    m_label->setText(buildMessage());
    // The whole message at the dialog's width: the opening height held only its first lines at 192 DPI,
    // and a longer list of devices needs more.
    layout()->activate();
    // Measured after activate(), so that the new text counts. The dialog only grows: if 300 is
    // needed at a height of 233 it becomes 300, and a later text that needs 200 leaves it there,
    // as it does a size the user has enlarged.
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > height())
        resize(width(), needed);
}

// Empty without a syncer. The devices are copied into a vector, which composeMessage() is free to
// reorder.
QString CusConDetailedStatusDisplay::buildMessage() const
{
    if (!m_syncer)
        return {};
    const QSet<Zan::Device *> &devices = m_syncer->devices();
    return composeMessage(Qel::Cus::syncStateText(m_syncer), m_syncer->definitionState() == Qel::Cus::DefinitionState::Inconsistent,
                          {devices.begin(), devices.end()}, m_syncer->nDevicesInvolved());
}

// Works from its arguments alone. With 5 devices involved and 3 known, 2 of them online, it lists
// the two, then the offline one, and adds that 2 could not be identified yet.
QString CusConDetailedStatusDisplay::composeMessage(const QString &status, bool inconsistent,
                                                    std::vector<const Zan::Device *> devices, int nInvolved)
{
    // The devices come from a QSet, which has no fixed order; sorting by id keeps the list steady
    // from one refresh to the next.
    std::sort(devices.begin(), devices.end(),
              [](const Zan::Device *a, const Zan::Device *b) { return a->uniqueId() < b->uniqueId(); });
    QString message = tr("<h2>Status: %1</h2>").arg(status);
    if (inconsistent) {
        message += tr("<p>The following devices claim to be part of the CusCon:</p>");
        message += deviceList(devices);
        message += tr("<p><b>The controller is in an inconsistent state which currently cannot be repaired by this "
                      "software. The only option is to delete and rebuild it.</b></p>");
        // In this state the text ends here, without the split into online and offline or the count
        // of unidentified devices.
        return message;
    }
    std::vector<const Zan::Device *> online;
    std::vector<const Zan::Device *> offline;
    for (const Zan::Device *device : devices)
        (device->isOnline() ? online : offline).push_back(device);
    if (!online.empty())
        message += tr("<p>The following devices are found <b>online</b>:</p>") + deviceList(online);
    if (!offline.empty())
        message += tr("<p>The following devices are <b>offline</b>:</p>") + deviceList(offline);
    // The size is cast to int so that more known devices than involved ones give a negative
    // number, which the test below drops, and not a huge unsigned one.
    const int nMissing = nInvolved - int(devices.size());
    if (nMissing > 0)
        message += tr("<p><b>%n Device(s)</b> could not be identified yet.</p>", nullptr, nMissing);
    return message;
}
