/*
 * Edits an EQ through a private preset that the graph and the table both reach by way of one table
 * model. A change in either view alters the preset, the model announces it, and emitValueChange
 * sends the whole EQ out as one value. Values from the controller take the opposite way: they are
 * copied into the same preset while m_updating keeps the announcement silent.
 */
#include "app/devices/cuscon/ctleq.h"

#include "zan/cuscon/cusconeqvalue.h"
#include "zan/cuscon/cusconitemdescription.h"
#include "zan/preset/deviceconfigrepo.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"
#include "zangui/delegates/fixedrelativecolumnsizetableview.h"
#include "zangui/delegates/styledeqtabledelegate.h"
#include "zangui/eq/eqgui.h"
#include "zangui/models/eqtablemodel.h"

#include <QHeaderView>

namespace CusConUI {

namespace {

const Zan::TIAddr &bandsAddress()
{
    static const Zan::TIAddr address{Zan::DeviceTag, Zan::InputTag, 0};
    return address;
}

} // namespace

CtlEq::CtlEq(const Zan::DeviceConfigRepo *repo, int nBands, QWidget *parent)
    : AbstractControl(parent),
      m_repo(repo),
      m_preset(repo->createEmptyPreset(Zan::CusConPresetTypeId, this)),
      m_model(new ZanGui::EqTableModel(this)),
      m_eqGui(new ZanGui::EqGui(parent)),
      m_table(new ZanGui::FixedRelativeColumnSizeTableView(parent))
{
    // The bands are created before the model is given the address, so it starts on a preset that
    // already has all nBands of them.
    m_preset->setNChildren(bandsAddress(), Zan::EqTag, nBands);
    m_model->setAddress(m_preset, bandsAddress());

    m_eqGui->setGainScale(-20.0, 20.0);
    m_eqGui->setMinimumHeight(150);
    m_eqGui->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    m_eqGui->liveModelUpdate = true;
    m_eqGui->setEqModel(m_model);

    // Shares of the table width for five columns, adding up to 1.
    m_table->setRelColumnWidths({0.1, 0.32, 0.24, 0.17, 0.17});
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_table->setProperty("hasHeader", true);
    m_table->horizontalHeader()->setSectionsClickable(false);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setMinimumSectionSize(20);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(25);
    auto *delegate = new ZanGui::StyledEqTableDelegate(m_table);
    m_table->setItemDelegate(delegate);
    m_table->setModel(m_model);

    // Hovering works both ways: a table element highlights its band in the graph, and a band
    // hovered in the graph is passed to the model.
    connect(delegate, &ZanGui::StyledEqTableDelegate::elementHovered, m_eqGui, &ZanGui::EqGui::setHighlightEq);
    connect(m_eqGui, &ZanGui::EqGui::eqHovered, m_model, &ZanGui::EqTableModel::setHoveredEq);
    connect(m_model, &ZanGui::EqTableModel::eqEffectivelyChanged, this, &CtlEq::emitValueChange);
}

void CtlEq::emitValueChange()
{
    if (m_updating)
        return;
    // Reads all bands back from the preset, so a change to one band still reports the complete EQ.
    emit valueEdited(QVariant::fromValue(Zan::CusConEqValue::fromVmPreset(m_preset)));
}

void CtlEq::setValue(const QVariant &value)
{
    const auto eq = value.value<Zan::CusConEqValue>();
    // Leaves before m_updating is touched, so the views keep their present bands.
    if (!eq.bands)
        return;
    // A temporary preset, freed on return. Its state is copied over because the model was set up
    // with m_preset itself, which must therefore stay the same object.
    const std::unique_ptr<Zan::DPreset> shown = eq.toVmPreset(m_repo);
    // Showing a value is no edit: the rows and bands the copy changes must not be reported back.
    m_updating = true;
    m_preset->copyStateFrom(shown.get(), false);
    m_updating = false;
}

std::vector<AbstractControl::WidgetSpan> CtlEq::widgets() const
{
    return {{m_eqGui, 0}, {m_table, 1}};
}

void CtlEq::setEnabled(bool enabled)
{
    m_eqGui->setEnabled(enabled);
    m_table->setEnabled(enabled);
}

} // namespace CusConUI
