// The input types of a preset's inputs as rows that survive the preset's changes.

#include "../document/documentfixture.h"

#include "app/designer/plots/editinputselectormodel.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/preset/treetags.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <algorithm>

namespace {

const Zan::TIAddr Device = Zan::TIAddr::fromString(QStringLiteral("/device"));

// Reads the types from Qt::UserRole in row order, so a comparison with a list checks content and
// sorting at once.
QList<int> types(const EditInputSelectorModel &model)
{
    QList<int> result;
    for (int row = 0; row < model.rowCount(); ++row)
        result << model.index(row).data(Qt::UserRole).toInt();
    return result;
}

} // namespace

class InputSelectorTest : public DocumentTest
{
protected:
    // The inputs are created before their types are written, since each type lives below its input
    // item. The previous inputs are not cleared, but each remaining one gets a new type.
    void setInputs(const QList<int> &inputTypes)
    {
        working()->setNChildren(Device, Zan::InputTag, inputTypes.size());
        for (int i = 0; i < inputTypes.size(); ++i)
            setType(i, inputTypes.at(i));
    }
    void setType(int input, int type)
    {
        working()->writeValue(Zan::inputItemAddress(input).child(Zan::InputTypeTag), type, false);
    }
};

TEST_F(InputSelectorTest, OneRowPerTypeInAscendingOrder)
{
    // The order is mixed on purpose: the rows must come out by type value, User 1 before Analog 1
    // before AES 1, not by input index.
    setInputs({Zan::InputAnalog1, Zan::InputUser1, Zan::InputAes1});
    EditInputSelectorModel model(working());
    // The tester checks the model on its own signals and ends the program on an inconsistency. It
    // is declared after the model and so destroyed before it.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(types(model), (QList<int>{Zan::InputUser1, Zan::InputAnalog1, Zan::InputAes1}));
    EXPECT_EQ(model.index(0).data().toString(), QStringLiteral("Device Setting 1"));
    EXPECT_EQ(model.index(1).data().toString(), QStringLiteral("Analog 1"));
    EXPECT_EQ(model.index(2).data().toString(), QStringLiteral("AES 1"));
    EXPECT_FALSE(model.index(0).data(Qt::ToolTipRole).isValid());

    // Input 2 gives up AES 1, whose row goes, and joins input 0 on the Analog 1 row.
    setType(2, Zan::InputAnalog1);
    EXPECT_EQ(types(model), (QList<int>{Zan::InputUser1, Zan::InputAnalog1})) << "two inputs of one type, one row";
}

TEST_F(InputSelectorTest, ChangesAreSingleRowInsertsAndRemovals)
{
    setInputs({Zan::InputAnalog1, Zan::InputAnalog1});
    EditInputSelectorModel model(working());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The spies start after the model has filled itself, so they count only what the edits below
    // cause.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    setType(1, Zan::InputAes1);
    EXPECT_EQ(types(model), (QList<int>{Zan::InputAnalog1, Zan::InputAes1}));
    ASSERT_EQ(inserted.count(), 1);
    // rowsInserted carries parent, first and last: 1 and 1 mean a single new row after Analog 1,
    // which stays because input 0 still has that type.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 1);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 1);
    EXPECT_EQ(removed.count(), 0);

    setType(1, Zan::InputAnalog1);
    EXPECT_EQ(types(model), QList<int>{Zan::InputAnalog1});
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(1).toInt(), 1);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(moved.count(), 0);
    // A reset would invalidate the persistent indexes that views keep for selection and current
    // row, so the same content reached by a reset would not be enough.
    EXPECT_EQ(reset.count(), 0);
}

TEST_F(InputSelectorTest, OnlyInputTypesAndTheInputCountMatter)
{
    setInputs({Zan::InputAnalog1});
    EditInputSelectorModel model(working());
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    // An output's input type may carry the inputs along (the description's follow-up rules); the rows
    // follow the inputs, not the output.
    working()->writeValue(Zan::outputItemAddress(0).child(Zan::InputTypeTag), Zan::InputAes1, false);
    // The expected rows are derived from the document itself, each type once and sorted, so the
    // check holds whether or not the write above changed the inputs.
    QList<int> inputTypes;
    for (int i = 0; i < Zan::nInputs(working()); ++i) {
        const int type = working()->readValue(Zan::inputItemAddress(i).child(Zan::InputTypeTag)).toInt();
        if (!inputTypes.contains(type))
            inputTypes << type;
    }
    std::sort(inputTypes.begin(), inputTypes.end());
    EXPECT_EQ(types(model), inputTypes);
    // Back to one input of a known type, because the write to the output may have altered it.
    working()->setNChildren(Device, Zan::InputTag, 1);
    setType(0, Zan::InputAnalog1);
    inserted.clear();

    working()->setNChildren(Device, Zan::InputTag, 2);
    setType(1, Zan::InputAes2);
    EXPECT_EQ(types(model), (QList<int>{Zan::InputAnalog1, Zan::InputAes2}));
    // The second input is dropped and was the only one with AES 2, so its row has to go without
    // any type being written.
    working()->setNChildren(Device, Zan::InputTag, 1);
    EXPECT_EQ(types(model), QList<int>{Zan::InputAnalog1}) << "removing an input updates the model";

    inserted.clear();
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // An EQ is a child of an input, not an input or a type, so the change must cause no row
    // traffic.
    working()->setNChildren(Zan::inputItemAddress(0), Zan::EqTag, 1);
    EXPECT_EQ(inserted.count() + removed.count(), 0) << "a change below an input";
}
