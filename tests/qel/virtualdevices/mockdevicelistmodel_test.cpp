/*
 * Checks the list model that owns mock devices: row order, insert signals, the name shown for each
 * row, the order of destruction and the refusal of invalid rows. NamedDevice stands in for a real
 * mock device and records its name in a shared list when destroyed, which makes ownership and
 * destruction order visible.
 */
#include "qel/virtualdevices/mockdevicelistmodel.h"

#include "zan/device/devicedata.h"
#include "zan/devices/mockdevice.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <stdexcept>

namespace {

// A named device that writes its name into a shared log when it goes.
class NamedDevice : public Zan::MockDevice
{
public:
    // The list is borrowed and written to by the destructor, so it must outlive the device. Tests
    // therefore declare it before the model.
    NamedDevice(const QString &name, QStringList *destroyed) : MockDevice(nullptr, nullptr), m_destroyed(destroyed)
    {
        m_data = Zan::DeviceData(Zan::tDeviceData());
        m_data.setName(name);
    }
    // Records the name held at the moment of destruction, so a renamed device appears under its
    // new name.
    ~NamedDevice() override { *m_destroyed << m_data.name(); }
    Zan::DeviceData deviceData() const override { return m_data; }
    Zan::DeviceDataExtension deviceDataExtension() const override { return {}; }
    QPair<QSharedPointer<Zan::AbstractHeader>, QByteArray> executeCmd(const Zan::DeviceCommand &) override
    {
        return {};
    }
    void rename(const QString &name) { m_data.setName(name); }

private:
    Zan::DeviceData m_data;
    QStringList *m_destroyed;
};

} // namespace

TEST(MockDeviceListModelTest, listsDevicesInOrderAndDestroysTheLastFirst)
{
    QStringList destroyed;
    {
        Qel::MockDeviceListModel model;
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        for (const char *name : {"One", "Two", "Three"})
            model.addDevice(std::make_unique<NamedDevice>(QString::fromLatin1(name), &destroyed));
        ASSERT_EQ(model.rowCount(), 3);
        ASSERT_EQ(inserted.count(), 3);
        for (int row = 0; row < 3; ++row) {
            // Arguments 1 and 2 of rowsInserted are the first and last new row. Both equal the row
            // index, so each device is announced separately and at the end.
            EXPECT_EQ(inserted.at(row).at(1).toInt(), row);
            EXPECT_EQ(inserted.at(row).at(2).toInt(), row);
        }
        EXPECT_EQ(model.data(model.index(0)).toString(), "One");
        EXPECT_EQ(model.data(model.index(2)).toString(), "Three");
        EXPECT_EQ(model.deviceForRow(1)->name(), "Two");
        // Only the display role returns the name; other roles must give an invalid value.
        EXPECT_FALSE(model.data(model.index(0), Qt::EditRole).isValid());
        EXPECT_FALSE(model.data(model.index(0), Qt::ToolTipRole).isValid());

        // The name is read when asked: a renamed device shows its new name.
        static_cast<NamedDevice *>(model.deviceForRow(0))->rename(QStringLiteral("Renamed"));
        EXPECT_EQ(model.data(model.index(0)).toString(), "Renamed");
        EXPECT_TRUE(destroyed.isEmpty());
    }
    // The model went out of scope just above and removed its devices from last to first, the
    // reverse of the order in which they were added.
    EXPECT_EQ(destroyed, (QStringList{"Three", "Two", "Renamed"}));
}

TEST(MockDeviceListModelTest, rowsOutsideTheListAreRefused)
{
    QStringList destroyed;
    Qel::MockDeviceListModel model;
    model.addDevice(std::make_unique<NamedDevice>(QStringLiteral("Only"), &destroyed));
    // With one device stored, row 0 alone is valid. The values try a negative row, the first row
    // past the end and one further out.
    for (int row : {-1, 1, 5}) {
        SCOPED_TRACE(row);
        EXPECT_THROW(model.deviceForRow(row), std::out_of_range);
    }
}
