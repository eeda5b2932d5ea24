// The creator's EQ and level-meter pages over a definition model and two virtual amplifiers.

#include "app/devices/cuscon/cusconchannelsortfiltermodel.h"
#include "app/devices/cuscon/cuscondefinitionwidgeteq.h"
#include "app/devices/cuscon/cuscondefinitionwidgetmeter.h"

#include "qel/cuscon/connectionmodel.h"
#include "qel/cuscon/definitionmodel.h"
#include "qel/cuscon/deviceselectionmodel.h"
#include "qel/cuscon/virtualcuscon.h"
#include "qel/cuscon/cusconhelpers.h"
#include "zan/devices/device.h"

#include "support/logcapture.h"

#include "cusconflow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Two amplifiers with their presets held by interests, and a definition with one five-band EQ and
// one level meter, neither connected to anything. The tests point a page at one of these rows,
// operate its widgets and read the result back from the model.
class CusConDefinitionPagesTest : public CusConFlowTest
{
protected:
    void SetUp() override
    {
        // Has to come first, as the base fixture provides ampA, ampB and the manager used below.
        CusConFlowTest::SetUp();
        for (Zan::Device *device : std::initializer_list<Zan::Device *>{ampA, ampB})
            interests.emplace_back(QSet<Qel::AbstractSyncManager::LinkCategory>{Qel::AbstractSyncManager::ActivePreset},
                                   deviceManager().syncerForDevice(device));
        model = std::make_unique<Qel::Cus::DefinitionModel>(&deviceManager(), manager.get());
        cusCon = std::make_unique<Qel::Cus::VirtualCusCon>(model.get());
        Zan::CusConCtlDefinition eq = control("Tone", Zan::CusConCtlType::EqParametric, {}, 0);
        // Set before addControl() so that the row starts with five bands, the number the EQ page
        // is expected to show.
        eq.defaultValueEq = Qel::Cus::buildDefaultEq(5);
        eqRow = model->addControl(eq);
        meterRow = model->addControl(control("Peak", Zan::CusConCtlType::LevelMeter, {}));
    }

    std::vector<Qel::SyncInterest> interests;
    std::unique_ptr<Qel::Cus::DefinitionModel> model;
    // Built on a raw pointer to the model, so it is declared after it: members are destroyed in
    // reverse order and this one goes first.
    std::unique_ptr<Qel::Cus::VirtualCusCon> cusCon;
    int eqRow = -1;
    int meterRow = -1;
};

} // namespace

TEST_F(CusConDefinitionPagesTest, EqPageBandsWarningAndButtons)
{
    CusConDefinitionWidgetEq page;
    page.init(model.get(), cusCon.get(), model->selectionModel());
    EXPECT_EQ(page.nBandsBox()->minimum(), 1);
    EXPECT_EQ(page.nBandsBox()->maximum(), 20);
    // Watching starts before setRow(), so a band count written back while the page fills its box
    // would be caught.
    QSignalSpy written(model.get(), &Qel::Cus::DefinitionModel::nEqsChanged);
    page.setRow(eqRow);
    EXPECT_EQ(page.nBandsBox()->value(), 5);
    EXPECT_TRUE(written.isEmpty()) << "filling the box writes nothing back";
    EXPECT_TRUE(page.resetValueWarning()->isHidden());

    page.nBandsBox()->setValue(7);
    EXPECT_EQ(written.count(), 1);
    EXPECT_EQ(model->index(eqRow, 0).data(Qel::Cus::DefinitionModel::NEqBandsRole).toInt(), 7);

    // Non-default values show the warning; a new band count resets them and hides it.
    Zan::CusConEqValue changed = Qel::Cus::buildDefaultEq(7);
    // The change is made in a copy of the bands, which is then moved into a new value; the default
    // built above stays as it is.
    auto bands = std::make_unique<Zan::CusConEqValue::Bands>(*changed.bands);
    bands->at(0).first.gain = 3.0;
    cusCon->setValue(eqRow, QVariant::fromValue(Zan::CusConEqValue(std::move(bands))));
    // The row has not changed, but setting it again makes the page compare the current value with
    // the default, and the gain of 3.0 brings up the warning.
    page.setRow(eqRow);
    EXPECT_FALSE(page.resetValueWarning()->isHidden());
    // Going from 7 to 4 bands replaces the edited EQ by a default one, so there is nothing left to
    // warn about.
    page.nBandsBox()->setValue(4);
    EXPECT_TRUE(page.resetValueWarning()->isHidden());

    page.showInactiveBox()->setChecked(true);
    // The channels may arrive late, as they depend on the amplifiers' presets. The button checks
    // below would mean nothing on an empty list.
    ASSERT_TRUE(waitFor([&] { return page.proxy()->rowCount() > 0; }, 10000));
    // The row was added without connections, so at first there is something to add and nothing to
    // remove.
    EXPECT_FALSE(page.removeAllButton()->isEnabled());
    EXPECT_TRUE(page.addAllButton()->isEnabled());
    page.addAllButton()->click();
    EXPECT_TRUE(page.removeAllButton()->isEnabled());
    EXPECT_FALSE(page.addAllButton()->isEnabled()) << "nothing left to add";
    page.removeAllButton()->click();
    // Read from the model and not from the page, to show that the removal reached the definition.
    EXPECT_EQ(model->updateAndGetConnectionModel(eqRow)->rowCount(), 0);
}

TEST_F(CusConDefinitionPagesTest, MeterPageHoldsOneConnectionAndFollowsTheDevice)
{
    CusConDefinitionWidgetMeter page;
    Qel::Cus::ConnectionModel *connections = model->updateAndGetConnectionModel(meterRow);
    ASSERT_EQ(connections->rowCount(), 0);
    // The page works on exactly one connection, so it adds one to an empty model by itself.
    page.setModel(connections);
    EXPECT_EQ(connections->rowCount(), 1) << "a new meter gets one empty connection";
    ASSERT_EQ(page.deviceSelector()->count(), 2);
    // The two entries are the two amplifiers. The new connection names neither of them, so no
    // entry is current.
    EXPECT_EQ(page.deviceSelector()->currentIndex(), -1);

    // Choosing a device writes it and, as the empty address is not among its channels, its first channel.
    page.deviceSelector()->setCurrentIndex(page.deviceSelector()->findData(ampA->uniqueId().value(), Qt::UserRole));
    // In the connection model, column 0 holds the device id and column 1 the channel address.
    EXPECT_EQ(connections->index(0, 0).data(Qt::EditRole).toUInt(), ampA->uniqueId().value());
    ASSERT_GT(page.channelSelector()->count(), 0);
    EXPECT_EQ(connections->index(0, 1).data(Qt::EditRole).value<Zan::TIAddr>(),
              page.channelSelector()->itemData(0).value<Zan::TIAddr>());
    // With a single channel there is no other entry to switch to, and this part is left out.
    if (page.channelSelector()->count() > 1) {
        page.channelSelector()->setCurrentIndex(1);
        EXPECT_EQ(connections->index(0, 1).data(Qt::EditRole).value<Zan::TIAddr>(),
                  page.channelSelector()->itemData(1).value<Zan::TIAddr>());
    }

    LogCapture log;
    // Adds a second connection without the page, then sets the same model again so that the page
    // counts afresh. It warns about the surplus but deletes no data.
    connections->addEmptyConnection();
    page.setModel(connections);
    EXPECT_TRUE(log.has(QtWarningMsg, {"LevelMeter model has", "2", "connections"})) << log.text().toStdString();
    EXPECT_EQ(connections->rowCount(), 2) << "the extra connection stays";
}
