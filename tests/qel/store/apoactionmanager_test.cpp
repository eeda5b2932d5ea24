/*
 * Ties a checkable action to a boolean field of a stored object and follows a change in both
 * directions. Toggling the action leaves a pending change on the object until forceSave writes it,
 * and writing the field moves the check mark.
 */
#include "storefixture.h"

#include "qel/store/apoactionmanager.h"
#include "support/persistentobjectaccess.h"

#include <QAction>
#include <QSignalSpy>

using StoreTest::ItemObject;
using StoreTest::ItemsModel;
using StoreTest::StoreDb;

namespace {

TEST(ApoActions, TogglingWritesTheFieldAndTheFieldMovesTheCheckMark)
{
    StoreDb store;
    // A stored 1 lets the first checks show that a new action takes its state from the object, as
    // a plain QAction starts unchecked.
    store.exec("INSERT INTO item(id, name, is_mute) VALUES(1, 'system', 1);");
    auto *model = new ItemsModel(store.manager());
    model->reload();
    ItemObject *item = model->item(0);
    auto *actions = new Qel::APOActionManager(item);
    QAction *mute = actions->addAction(Qel::FieldKey<bool>("is_mute"), "Mute in Simulation");
    QAction *other = actions->addAction(Qel::FieldKey<bool>("gain"), "Other");
    EXPECT_EQ(actions->actions(), QVector<QAction *>({mute, other}));
    EXPECT_TRUE(mute->isCheckable());
    EXPECT_TRUE(mute->isChecked());
    EXPECT_EQ(mute->text(), "Mute in Simulation");

    mute->setChecked(false);
    EXPECT_EQ(Qel::readText(*item, "is_mute"), false);
    EXPECT_TRUE(item->hasPendingChanges());
    item->forceSave();
    EXPECT_EQ(store.stored("SELECT is_mute FROM item;"), "0");

    const int savesBefore = item->saves;
    // Connected after the first toggle, so the count covers only the one that the field causes.
    QSignalSpy toggled(mute, &QAction::toggled);
    Qel::writeText(*item, "is_mute", true);
    EXPECT_TRUE(mute->isChecked());
    EXPECT_EQ(toggled.count(), 1);
    item->forceSave();
    // The toggle the field caused was not written back as a second change.
    EXPECT_EQ(item->saves, savesBefore + 1);
}

} // namespace
