/*
 * Offers the devices a controller definition contains beside the possible replacements and hands
 * the chosen pair of unique ids to the definition model. Both boxes read their entries straight
 * from models that DefinitionModel supplies, so no device list is kept here. OK and Apply share
 * applyReplacement(), which reads the boxes at the moment of the press; Apply leaves the dialog
 * open for a further pair.
 */
#include "app/devices/cuscon/cusconreplacedevicedialog.h"

#include "app/logging.h"
#include "qel/cuscon/definitionmodel.h"
#include "qel/cuscon/devicescontainedindescmodel.h"
#include "qel/cuscon/deviceselectionmodel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CusConReplaceDeviceDialog::CusConReplaceDeviceDialog(Qel::Cus::DefinitionModel *model, QWidget *parent)
    : QDialog(parent),
      m_model(model),
      m_toBeReplacedBox(new QComboBox(this)),
      m_replacementBox(new QComboBox(this)),
      m_buttonBox(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Apply | QDialogButtonBox::Cancel,
                                       Qt::Horizontal, this))
{
    setWindowTitle(tr("Replace Device in Custom Controller"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *label = new QLabel(tr("Replace all occurrences of..."), this);
    label->setObjectName(QStringLiteral("label"));
    auto *label2 = new QLabel(tr("... with ..."), this);
    label2->setObjectName(QStringLiteral("label_2"));
    m_toBeReplacedBox->setObjectName(QStringLiteral("toBeReplacedBox"));
    m_replacementBox->setObjectName(QStringLiteral("replacementBox"));
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    for (QComboBox *box : {m_toBeReplacedBox, m_replacementBox}) {
        box->setMinimumWidth(300);
        // Ties the width to the minimum contents length set below instead of the longest device
        // name, so the fixed-size dialog does not change its width with the contents of the
        // models.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    m_toBeReplacedBox->setMinimumContentsLength(32);
    m_replacementBox->setMinimumContentsLength(40);
    m_buttonBox->setProperty("vid4_style", QStringLiteral("accent"));
    layout->addWidget(label);
    layout->addWidget(m_toBeReplacedBox);
    layout->addWidget(label2);
    layout->addWidget(m_replacementBox);
    layout->addWidget(m_buttonBox);

    m_toBeReplacedBox->setModel(model->devicesContainedModel());
    m_replacementBox->setModel(model->selectionModel());
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &CusConReplaceDeviceDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &CusConReplaceDeviceDialog::reject);
    // Apply has the apply role, for which the button box emits neither accepted nor rejected, so
    // it is caught through clicked.
    connect(m_buttonBox, &QDialogButtonBox::clicked, this, &CusConReplaceDeviceDialog::onClicked);
}

void CusConReplaceDeviceDialog::onClicked(QAbstractButton *button)
{
    // clicked also fires for OK and Cancel; without this test OK would replace twice, here and in
    // accept().
    if (m_buttonBox->standardButton(button) == QDialogButtonBox::Apply)
        applyReplacement();
}

void CusConReplaceDeviceDialog::showForUniqueId(Zan::DeviceUniqueId uniqueId)
{
    const int index = m_toBeReplacedBox->findData(uniqueId.value(), Qel::Cus::DevicesContainedInDescModel::UniqueIdRole);
    if (index < 0)
        qCWarning(lcApp).noquote() << "Called showForUniqueId with unavailable uniqueId"
                                   << QStringLiteral("0x%1").arg(uniqueId.value(), 0, 16);
    else
        m_toBeReplacedBox->setCurrentIndex(index);
    // Shown even when the id was not found; the box then keeps its earlier selection.
    showNormal();
}

void CusConReplaceDeviceDialog::applyReplacement()
{
    const QVariant oldUid = m_toBeReplacedBox->currentData(Qel::Cus::DevicesContainedInDescModel::UniqueIdRole);
    const QVariant newUid = m_replacementBox->currentData(Qel::Cus::DeviceSelectionModel::UniqueIdRole);
    // A box without a current entry yields an invalid QVariant, which toUInt() would turn into id
    // 0.
    if (!oldUid.isValid() || !newUid.isValid())
        return;
    m_model->replaceAllUidEntries(Zan::DeviceUniqueId(oldUid.toUInt()), Zan::DeviceUniqueId(newUid.toUInt()));
}

void CusConReplaceDeviceDialog::accept()
{
    applyReplacement();
    QDialog::accept();
}
