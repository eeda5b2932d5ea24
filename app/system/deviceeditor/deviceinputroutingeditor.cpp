/*
 * Builds a line of widgets for each routed input of the current device and ties it to its routing
 * row. Rows coming or going, a new device and certain changes to it run resetInputLines, which
 * discards the lines and builds new ones; a change within one row only refills that line's port
 * box. A line's number from m_rowCounter is both its grid row and its index in m_lines, and
 * copyDownFromRow relies on that.
 */
#include "app/system/deviceeditor/deviceinputroutingeditor.h"
#include "app/system/deviceeditor/deviceinputroutingeditor_p.h"

#include "app/logging.h"
#include "app/system/kit/widgetmodelconnector.h"
#include "qel/scenario/deviceobject.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/portids.h"
#include "qel/scenario/routingmodel.h"
#include "qel/scenario/routingobject.h"
#include "qel/store/scenariodbmanager.h"
#include "zangui/input/cautiousboxes.h"
#include "zangui/style/globalstyleparams.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The scenario's virtual matrix always has this row id and one output.
constexpr int VirtualMatrixId = 1;

bool isSpeakerSystem(const Qel::DeviceObject *object)
{
    return object && object->category() == int(Qel::Kep::DeviceCategory::SpeakerSystem);
}

} // namespace

DeviceInputRoutingEditor::Line::Line(DeviceInputRoutingEditor *owner, Qel::RoutingObject *row)
    : editor(owner)
    , routing(row)
    , label(new QLabel(Qel::Kep::portNameById(row->inPortId(), row->inDevice())))
    , deviceBox(new ZanGui::CautiousComboBox)
    , portBox(new ZanGui::CautiousComboBox)
    , connector(new WidgetModelConnector(owner))
{
    // Lines are added and removed at the end, so the counter equals the number of lines standing:
    // with two there, the third gets row 2, also its index in m_lines.
    const int gridRow = editor->m_rowCounter++;
    editor->m_grid->addWidget(label, gridRow, 0);
    editor->m_grid->addWidget(deviceBox, gridRow, 1);
    editor->m_grid->addWidget(portBox, gridRow, 2);

    connector->add(Qel::RoutingField::OutDeviceId, deviceBox);
    connector->add(Qel::RoutingField::OutPortId, portBox);
    connector->setObject(row);

    // A new port leaves the list of ports as it is, so that key is skipped; other keys, such as
    // the output device, can change the list.
    connection = QObject::connect(row, &Qel::AbstractPersistentObject::somethingChanged, editor,
                                  [this](const QString &key) {
                                      if (key != Qel::RoutingField::OutPortId)
                                          updatePortSelection();
                                  });

    if (isSpeakerSystem(editor->m_object)) {
        copyDownButton = new QPushButton(ZanGui::GlobalStyleParams::instance()->icon(QStringLiteral("downtoline32"),
                                                                                     Zan::IconColourScheme::Button),
                                         QString());
        copyDownButton->setFixedWidth(28);
        editor->m_grid->addWidget(copyDownButton, gridRow, 3);
        QObject::connect(copyDownButton, &QPushButton::clicked, editor,
                         [owner, gridRow] { owner->copyDownFromRow(gridRow); });
    }

    updateDeviceSelection();
}

DeviceInputRoutingEditor::Line::~Line()
{
    // The line is no QObject and the connection hangs on the editor, so it must be cut by hand;
    // otherwise the lambda would use a dead line at the row's next change.
    QObject::disconnect(connection);
    editor->m_grid->removeWidget(label);
    editor->m_grid->removeWidget(deviceBox);
    editor->m_grid->removeWidget(portBox);
    --editor->m_rowCounter;
    // The connector goes at once, while its boxes still exist. The widgets wait for deleteLater,
    // as this can run inside a signal of one of them, such as a click on the copy button.
    delete connector;
    if (copyDownButton) {
        editor->m_grid->removeWidget(copyDownButton);
        copyDownButton->deleteLater();
    }
    portBox->deleteLater();
    deviceBox->deleteLater();
    label->deleteLater();
}

void DeviceInputRoutingEditor::Line::updateDeviceSelection()
{
    outputOptions = routing ? routing->outOptions() : decltype(outputOptions)();
    {
        // Clearing and refilling move the current index; unblocked, those signals would look like
        // a choice made by the user.
        const QSignalBlocker blocker(deviceBox);
        deviceBox->clear();
        for (const auto &option : qAsConst(outputOptions))
            deviceBox->addItem(option.first->name(), option.first->myId());
    }
    deviceBox->setEnabled(deviceBox->count() > 1);
    updatePortSelection();
}

void DeviceInputRoutingEditor::Line::updatePortSelection()
{
    // An input without a source, or with one missing from outputOptions, ends up with an empty,
    // disabled port box.
    const Qel::DeviceObject *source = routing ? routing->outDevice() : nullptr;
    QStringList ports;
    for (const auto &option : qAsConst(outputOptions))
        if (source && option.first == source)
            ports = option.second;
    {
        const QSignalBlocker blocker(portBox);
        portBox->clear();
        for (const QString &port : qAsConst(ports))
            portBox->addItem(Qel::Kep::portNameById(port, source), port);
    }
    portBox->setEnabled(portBox->count() > 1);
    // Comes last, since the refilled box no longer reflects the row and the stored port can be
    // shown only once its entry is there.
    connector->updateUi();
}

void DeviceInputRoutingEditor::Line::markAsLast()
{
    if (copyDownButton)
        copyDownButton->hide();
}

bool DeviceInputRoutingEditor::Line::hasSelection() const
{
    return deviceBox->count() > 1;
}

DeviceInputRoutingEditor::DeviceInputRoutingEditor(QWidget *parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
}

DeviceInputRoutingEditor::~DeviceInputRoutingEditor()
{
    // Each line's destructor uses m_grid and m_rowCounter, so the lines go here, while the editor
    // is still whole.
    while (!m_lines.empty())
        m_lines.pop_back();
}

void DeviceInputRoutingEditor::init(Qel::ScenarioDbManager *manager)
{
    Q_ASSERT(manager && !m_manager);
    m_manager = manager;
    m_routingModel = manager->part<Qel::RoutingModel>();
    Q_ASSERT(m_routingModel);
    connect(m_routingModel, &QAbstractItemModel::modelReset, this, &DeviceInputRoutingEditor::resetInputLines);
    connect(m_routingModel, &QAbstractItemModel::rowsInserted, this, &DeviceInputRoutingEditor::resetInputLines);
    connect(m_routingModel, &QAbstractItemModel::rowsRemoved, this, &DeviceInputRoutingEditor::resetInputLines);
    // During a transition resetInputLines leaves the list empty, so the end of one has to trigger
    // the build.
    connect(manager, &Qel::ScenarioDbManager::transitionFinished, this, &DeviceInputRoutingEditor::resetInputLines);
}

void DeviceInputRoutingEditor::setObject(Qel::DeviceObject *object)
{
    if (object == m_object)
        return;
    if (m_object)
        disconnect(m_object, nullptr, this, nullptr);
    m_object = object;
    if (object) {
        connect(object, &Qel::AbstractPersistentObject::somethingChanged, this,
                &DeviceInputRoutingEditor::onDeviceObjectChanged);
        if (auto *system = qobject_cast<Qel::LoudspeakerSystemObject *>(object))
            connect(system, &Qel::RiggableDeviceObject::somethingChangedOnComponent, this,
                    &DeviceInputRoutingEditor::onSpeakerComponentChanged);
    }
    resetInputLines();
}

void DeviceInputRoutingEditor::resetInputLines()
{
    // Emptied before the checks, so that a dead device or a running transition leaves no stale
    // lines behind.
    while (!m_lines.empty())
        m_lines.pop_back();
    if (!Qel::ApoHelper::isAlive(m_object) || !m_manager || m_manager->isInTransition())
        return;

    for (const QString &portId : m_object->availableInputs()) {
        if (Qel::RoutingObject *row = m_routingModel->routingObjectByInput(m_object, portId))
            m_lines.push_back(std::make_unique<Line>(this, row));
        else
            qCWarning(lcApp) << "resetInputLines: no route for" << portId << "on" << m_object->name();
    }
    if (m_lines.empty())
        return;
    m_lines.back()->markAsLast();
    for (size_t i = 0; i + 1 < m_lines.size(); ++i)
        if (QPushButton *button = m_lines[i]->copyDownButton)
            button->setEnabled(m_lines[i + 1]->hasSelection());
}

void DeviceInputRoutingEditor::onDeviceObjectChanged(const QString &key)
{
    if (key == Qel::CalcField::NComponentsWoBaseframe || key == Qel::CalcField::BaseSetup)
        resetInputLines();
}

void DeviceInputRoutingEditor::onSpeakerComponentChanged(const QString &key, int)
{
    if (key == Qel::ComponentField::ComponentType)
        resetInputLines();
}

void DeviceInputRoutingEditor::copyDownFromRow(int row)
{
    const int nLines = lineCount();
    if (row < 0 || row >= nLines - 1)
        return;
    Qel::RoutingObject *source = m_lines[size_t(row)]->routing;
    Qel::DeviceObject *device = source ? source->outDevice() : nullptr;
    if (!device) {
        qCCritical(lcApp) << "No route for row" << row;
        return;
    }
    const QStringList ports = device->availableOutputs();
    const int id = device->myId();
    // Guarded: a write may make the routing model rebuild the lines.
    std::vector<QPointer<Qel::RoutingObject>> below;
    for (int j = row + 1; j < nLines; ++j)
        below.push_back(m_lines[size_t(j)]->routing);
    const auto route = [&](Qel::RoutingObject *target, const QString &port) {
        if (!target)
            return;
        // Device before port: the change of device makes the line refill its port box, so the port
        // finds its entry there.
        target->set(Qel::RoutingField::OutDeviceId, id);
        target->set(Qel::RoutingField::OutPortId, port);
    };
    // With a single output there is no next one, so all lines below get the same port.
    if (id == VirtualMatrixId) {
        if (!ports.isEmpty())
            for (const QPointer<Qel::RoutingObject> &target : below)
                route(target, ports.first());
        return;
    }
    // Example: a source on output 1 of four, counted from 0, starts at k = 2, so the next two
    // lines get outputs 2 and 3. Lines further down keep their routes, as the loop ends with the
    // shorter list.
    int k = source->outPortIndex() + 1;
    for (size_t j = 0; k < ports.size() && j < below.size(); ++k, ++j)
        route(below[j], ports.at(k));
}
