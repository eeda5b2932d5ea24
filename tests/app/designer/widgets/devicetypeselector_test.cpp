/*
 * Checks that the device type list and the project document stay in step in both directions. The
 * fixture builds a ProjectManagementUI over the document's manager and hands both to the selector;
 * choose() then makes a pick by setting the row that belongs to a type id. A pick ends in a
 * question, answered in advance through the prompter, or goes straight to the document when the
 * project holds no presets.
 */
#include "../document/documentfixture.h"

#include "app/designer/document/projectmanagementui.h"
#include "app/designer/widgets/devicetypeselector.h"
#include "support/deviceids.h"

#include <QWidget>

namespace {

class DeviceTypeSelectorTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        ui = std::make_unique<ProjectManagementUI>(manager.get(), &window);
        selector = new DeviceTypeSelector(&window);
        selector->init(manager.get(), ui.get());
    }
    void choose(int deviceType) { selector->setCurrentIndex(selector->idxByDeviceTypeId(Zan::DeviceTypeId(deviceType))); }

    // Declared before ui and so destroyed after it; the selector is its child and is deleted with
    // it, hence the raw pointer below.
    QWidget window;
    std::unique_ptr<ProjectManagementUI> ui;
    DeviceTypeSelector *selector = nullptr;
};

} // namespace

TEST_F(DeviceTypeSelectorTest, ListsThirtyThreeTypesInSixGroupsAndFollowsTheDocument)
{
    int types = 0;
    for (int row = 0; row < selector->count(); ++row)
        types += selector->itemData(row).isValid() ? 1 : 0;
    EXPECT_EQ(types, 33);
    // 33 rows carry a type, which leaves five without item data, one between each two of the six
    // groups.
    EXPECT_EQ(selector->count(), 38);
    EXPECT_EQ(selector->currentDeviceType(), 141);
    EXPECT_EQ(selector->idxByDeviceTypeId(176_dti), selector->idxByDeviceTypeId(154_dti) + 1);
    EXPECT_EQ(selector->idxByDeviceTypeId(999_dti), -1);

    // A type change of the document (an opened project) is followed without a question.
    manager->deviceType()->setCurrentDeviceTypeId(130_dti);
    EXPECT_EQ(selector->currentDeviceType(), 130);
}

TEST_F(DeviceTypeSelectorTest, AChoiceInAProjectWithPresetsAsksAndCancelPutsItBack)
{
    prompter.answer(QStringLiteral("Cancel"));
    choose(130);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.first().title, QStringLiteral("Changing Device Type"));
    EXPECT_EQ(selector->currentDeviceType(), 141);
    EXPECT_EQ(manager->currentDeviceTypeId(), 141_dti);

    // The cancel left the row on 141, so picking 130 is again a change of index and asks anew.
    prompter.answer(QStringLiteral("Convert to new device type"));
    choose(130);
    EXPECT_EQ(selector->currentDeviceType(), 130);
    EXPECT_EQ(manager->currentDeviceTypeId(), 130_dti);
}

TEST_F(DeviceTypeSelectorTest, AProjectWithoutPresetsTakesTheChoiceAtOnce)
{
    manager->working()->setWorkingPresetAddr({nullptr, 0});
    manager->project()->deletePreset(0);
    ASSERT_EQ(manager->nPresets(), 0);
    choose(176);
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_EQ(manager->currentDeviceTypeId(), 176_dti);
}
