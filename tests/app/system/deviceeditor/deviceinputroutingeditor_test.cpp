/*
 * Runs the input routing editor on a loudspeaker line whose inputs are fed by one amplifier. The
 * editor keeps a line for an input that has a route, and that line works on the route object
 * itself, so the tests read outcomes from the route and use the combo boxes to see that they
 * agree. Routes are prepared directly in the database, which makes a reload of the models
 * necessary before an editor is given the object. The cases cover copying a route downwards,
 * changing the device of one line, and rebuilding the lines when the object or its inputs change.
 */
#include "app/system/deviceeditor/deviceinputroutingeditor.h"
#include "app/system/deviceeditor/deviceinputroutingeditor_p.h"

#include "qel/scenario/routingmodel.h"
#include "qel/scenario/routingobject.h"
#include "support/logcapture.h"
#include "support/loudspeakerfixture.h"
#include "support/persistentobjectaccess.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zangui/input/cautiousboxes.h"

#include <QPushButton>

namespace {

using Qel::Kep::DeviceCategory;

class InputRoutingEditorTest : public LoudspeakerTest
{
protected:
    // A rigged line of n cabinets, each input fed by output `firstPort + k` of one amplifier.
    void SetUp() override
    {
        LoudspeakerTest::SetUp();
        amp = addDspDevice(DeviceCategory::Amplifier2, QStringLiteral("Krel"), 176,
                           projectTestRepository()->createEmptyXmlPreset(4001));
        manager->reloadModels();
        // The number of outputs is set before availableOutputs() is read below, because the tests
        // count on four entries.
        device(amp)->preset()->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::OutputTag, 4); // the most this type allows
        device(amp)->forceSave();
        ampOutputs = device(amp)->availableOutputs();
    }

    // Ports count from 0 and components from 1: line(3, 0) feeds component.1.0, component.2.0 and
    // component.3.0 from outputs 0, 1 and 2. Returns null if the system could not be made, which
    // callers must check.
    Qel::LoudspeakerSystemObject *line(int cabinets, int firstPort)
    {
        const int id = addSystem(QStringLiteral("acme.rig.line"));
        Qel::LoudspeakerSystemObject *s = system(id);
        if (!s)
            return nullptr;
        Qel::writeText(*s, QStringLiteral("calc.n_components_wo_baseframe"), cabinets);
        s->forceSave();
        // The new cabinets came with routes of their own; they are fed from the amplifier instead.
        for (int k = 0; k < cabinets; ++k)
            route(id, QStringLiteral("component.%1.0").arg(k + 1), ampOutputs.value(firstPort + k));
        manager->reloadModels();
        // Looked up again by id after the reload instead of handing out the pointer from before
        // it.
        return system(id);
    }

    // Removes what fed the input before adding the new route, so the input does not end up with
    // two. This goes past the loaded models, so callers reload them afterwards.
    void route(int system, const QString &input, const QString &ampPort) const
    {
        exec(QStringLiteral("DELETE FROM routing WHERE in_device_id = ? AND in_port_id = ?"), {system, input});
        addRoute(amp, ampPort, system, input);
    }

    QString portOf(const DeviceInputRoutingEditor &editor, int line) const
    {
        return editor.line(line)->routing->outPortId();
    }

    int amp = 0;
    QStringList ampOutputs;
};

TEST_F(InputRoutingEditorTest, CopyDownRoutesTheFollowingInputsFromTheNextPorts)
{
    ASSERT_EQ(ampOutputs.size(), 4);
    // Four lines, the first fed by port 1 of four: lines 1 and 2 take ports 2 and 3, line 3 keeps its own.
    const int nLines = 4;
    const int from = 1;
    Qel::LoudspeakerSystemObject *s = line(nLines, 0);
    ASSERT_TRUE(s);
    DeviceInputRoutingEditor editor;
    editor.init(manager.get());
    editor.setObject(s);
    ASSERT_EQ(editor.lineCount(), nLines);
    Qel::writeText(*editor.line(nLines - 1)->routing, QStringLiteral("out_port_id"), ampOutputs.at(0));
    const QString lastBefore = portOf(editor, nLines - 1);

    // Buttons on every line but the last, enabled while the next line offers a choice of devices.
    for (int i = 0; i < nLines; ++i) {
        QPushButton *button = editor.line(i)->copyDownButton;
        ASSERT_TRUE(button);
        // The editor is never shown, so isVisible() would be false for all buttons; isVisibleTo()
        // tells whether they would appear along with it.
        EXPECT_EQ(button->isVisibleTo(&editor), i + 1 < nLines) << i;
        if (i + 1 < nLines) {
            EXPECT_EQ(button->isEnabled(), editor.line(i + 1)->hasSelection()) << i;
        }
    }

    // The source is changed on the route and not in the box, so copying down has to start from the
    // route's current port.
    Qel::writeText(*editor.line(0)->routing, QStringLiteral("out_port_id"), ampOutputs.at(from));
    editor.copyDownFromRow(0);
    for (int j = 1; j < nLines; ++j) {
        if (from + j < ampOutputs.size()) {
            EXPECT_EQ(portOf(editor, j), ampOutputs.at(from + j)) << j;
            EXPECT_EQ(editor.line(j)->routing->outDevice(), device(amp));
        } else {
            EXPECT_EQ(portOf(editor, j), lastBefore) << j;
        }
    }
    // The boxes show what was written.
    EXPECT_EQ(editor.line(1)->portBox->currentData().toString(), ampOutputs.at(from + 1));

    // From the last line nothing changes.
    const QString before = portOf(editor, nLines - 2);
    editor.copyDownFromRow(nLines - 1);
    // Row 7 lies beyond the last line, 3, and must be ignored just like the last line itself.
    editor.copyDownFromRow(nLines + 3);
    EXPECT_EQ(portOf(editor, nLines - 2), before);
}

TEST_F(InputRoutingEditorTest, CopyDownFromTheVirtualMatrixRoutesEveryLineToIt)
{
    Qel::LoudspeakerSystemObject *s = line(4, 0);
    ASSERT_TRUE(s);
    DeviceInputRoutingEditor editor;
    editor.init(manager.get());
    editor.setObject(s);
    ASSERT_EQ(editor.lineCount(), 4);
    Qel::writeText(*editor.line(1)->routing, QStringLiteral("out_device_id"), 1);
    // Read only after the device was switched, so that it is the port the route has on the new
    // device.
    const QString vmPort = editor.line(1)->routing->outPortId();
    editor.copyDownFromRow(1);
    EXPECT_EQ(editor.line(0)->routing->outDevice(), device(amp));
    // The following lines share one port here, instead of counting upwards as they do on an
    // amplifier.
    for (int j = 2; j < 4; ++j) {
        EXPECT_EQ(editor.line(j)->routing->outDevice()->myId(), 1) << j;
        EXPECT_EQ(portOf(editor, j), vmPort) << j;
    }
}

TEST_F(InputRoutingEditorTest, ChangingTheDeviceRefillsOnlyThatLinesPorts)
{
    Qel::LoudspeakerSystemObject *s = line(3, 0);
    ASSERT_TRUE(s);
    DeviceInputRoutingEditor editor;
    editor.init(manager.get());
    editor.setObject(s);
    ASSERT_EQ(editor.lineCount(), 3);
    // The line pointers are kept to show later that the change refilled a box without rebuilding
    // the lines.
    const DeviceInputRoutingEditor::Line *first = editor.line(0);
    const DeviceInputRoutingEditor::Line *second = editor.line(1);
    ZanGui::CautiousComboBox *box = second->deviceBox;
    ASSERT_GT(box->count(), 1);
    EXPECT_TRUE(box->isEnabled());
    const int vm = box->findData(1);
    // findData() gives -1 for a missing entry, and selecting that would clear the box instead of
    // choosing a device.
    ASSERT_GE(vm, 0);
    box->setCurrentIndex(vm);
    EXPECT_EQ(second->routing->outDevice()->myId(), 1);
    EXPECT_EQ(second->portBox->count(), 1);
    // With a single port there is nothing to choose, so the box is disabled.
    EXPECT_FALSE(second->portBox->isEnabled());
    EXPECT_EQ(editor.line(0), first);
    EXPECT_EQ(editor.line(1), second);
    EXPECT_EQ(first->routing->outDevice(), device(amp));
}

TEST_F(InputRoutingEditorTest, AnotherElementRebuildsTheLinesAndAmplifiersGetNoButtons)
{
    Qel::LoudspeakerSystemObject *s = line(3, 0);
    ASSERT_TRUE(s);
    // A route for the fourth input waits for its cabinet.
    route(s->myId(), QStringLiteral("component.4.0"), ampOutputs.value(3));
    manager->reloadModels();
    // The pointer is fetched again after the reload, as in line().
    s = system(s->myId());
    DeviceInputRoutingEditor editor;
    editor.init(manager.get());
    editor.setObject(s);
    EXPECT_EQ(editor.lineCount(), 3);
    // The editor still shows this system and rebuilds its lines without another setObject(). The
    // fourth input gets a line at once because its route already exists.
    Qel::writeText(*s, QStringLiteral("calc.n_components_wo_baseframe"), 4);
    EXPECT_EQ(editor.lineCount(), 4);

    // An amplifier's inputs have no copy-down buttons; an input without a route gets no line.
    LogCapture log;
    editor.setObject(device(amp));
    for (int i = 0; i < editor.lineCount(); ++i)
        EXPECT_EQ(editor.line(i)->copyDownButton, nullptr);
    EXPECT_EQ(editor.lineCount(), 0);
    EXPECT_TRUE(log.has(QtWarningMsg, {"resetInputLines: no route for"})) << log.text().toStdString();

    // Null is a valid object for the editor and leaves it without lines.
    editor.setObject(nullptr);
    EXPECT_EQ(editor.lineCount(), 0);
}

} // namespace
