/*
 * Lists the siblings of one channel, all selected at first, and on Ok overwrites the EQs of each
 * chosen one with clones of the source channel's. The constructor builds the widgets and fills the
 * list; accept() walks the selection and hands one target address at a time to copyTo(), which
 * edits the preset's tree. The filter given at construction decides both what is removed from a
 * target and what is cloned into it, so the two always concern the same kind of EQ.
 */
#include "app/designer/editors/copyeqstosiblingsdialog.h"

#include "app/designer/editors/ewhelpers.h"

#include "app/designer/editors/siblinglistmodel.h"

#include "qel/preset/devoutputs.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"
#include "zangui/scaling/scaler.h"

#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

namespace {



} // namespace

CopyEqsToSiblingsDialog::CopyEqsToSiblingsDialog(Zan::DPreset *preset, const Zan::TIAddr &addr,
                                                 EqEditor::EqFilter filter, const QString &elementName, QWidget *parent)
    : QDialog(parent)
    , m_preset(preset)
    , m_addr(addr)
    , m_filter(filter)
{
    setObjectName(QStringLiteral("CopyEqsToSiblingsDialog"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    // Ties the dialog to its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_listView = new QListView(this);
    m_listView->setObjectName(QStringLiteral("listView"));
    m_listView->setSelectionMode(QAbstractItemView::MultiSelection);
    m_warningText = new QLabel(this);
    m_warningText->setObjectName(QStringLiteral("warningText"));
    m_warningText->setWordWrap(true);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(m_listView);
    layout->addWidget(m_warningText);
    layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    const ZanGui::Scaler scaler;
    m_listView->setMinimumWidth(scaler.px(300));

    setWindowTitle(tr("Copy %1 from %2 to sibling channels").arg(elementName, Qel::Dev::nameForChannel(preset, addr)));
    // The model has to be in place before selectAll(), since setModel() gives the view a new,
    // empty selection.
    m_listView->setModel(new SiblingListModel(preset, addr, filter, this));
    m_listView->selectAll();
    m_warningText->setText(tr("All %1s in the selected channels will be overwritten. Please be careful!").arg(elementName));
}

void CopyEqsToSiblingsDialog::accept()
{
    for (const QModelIndex &index : m_listView->selectionModel()->selectedIndexes()) {
        // A row greyed out after it was selected is no target.
        if (!(index.flags() & Qt::ItemIsEnabled))
            continue;
        // UserRole carries the sibling's index within the preset; the row number is not used for
        // it.
        copyTo(m_addr.sibling(index.data(Qt::UserRole).toInt()));
    }
    QDialog::accept();
}

void CopyEqsToSiblingsDialog::copyTo(const Zan::TIAddr &target)
{
    // Both channels must exist in the preset, and the target must not be the source, because its
    // EQs go before the source's are cloned.
    Zan::TreeItem *targetItem = m_preset->itemForAddress(target);
    const QList<Zan::TreeItem *> sources = m_preset->itemForAddress(m_addr)->childrenByXmlTag(Zan::EqTag);
    if (m_filter == EqEditor::All) {
        // Emptying first leaves exactly the source's count: 10 EQs on the target and 4 on the
        // source end as 4.
        targetItem->resizeChildArray(Zan::EqTag, 0);
        for (const Zan::TreeItem *source : sources)
            targetItem->addChild(source->clone());
        // Writing the flag back lets the designer's rules give the copied EQs the target's kind.
        if (targetItem->hasChild(Zan::IirsConfigurableTag)) {
            const Zan::TIAddr flag = target.child(Zan::IirsConfigurableTag);
            m_preset->writeValue(flag, m_preset->readValue(flag), false);
        }
        return;
    }
    // True replaces the special EQs, false the others. With SpecialOnly, a target of 2 special and
    // 3 plain EQs and a source of 1 special and 4 plain end as 3 plain and 1 special.
    const bool wanted = m_filter == EqEditor::SpecialOnly;
    for (Zan::TreeItem *eq : targetItem->childrenByXmlTag(Zan::EqTag)) {
        if (EWHelpers::isSpecial(eq) == wanted)
            targetItem->removeChild(eq);
    }
    for (const Zan::TreeItem *source : sources) {
        if (EWHelpers::isSpecial(source) == wanted)
            targetItem->addChild(source->clone());
    }
}
