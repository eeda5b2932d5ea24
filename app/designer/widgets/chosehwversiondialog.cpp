/*
 * Asks a two-way question with radio buttons in a column that is sized by its contents and kept at
 * least as wide as the title bar needs. OK and Cancel just end the dialog; the choice is read from
 * the buttons afterwards.
 */
#include "app/designer/widgets/chosehwversiondialog.h"

#include "app/common/windowplacement.h"
#include "zangui/scaling/scaler.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

ChoseHwVersionDialog::ChoseHwVersionDialog(QWidget *parent)
    : QDialog(parent)
    , m_v1(new QRadioButton(tr("JOV DSP v1..v3")))
    , m_v4(new QRadioButton(tr("JOV DSP v4")))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ChoseHwVersionDialog"));
    setWindowTitle(tr("Choose Hardware Version..."));
    resize(ZanGui::Scaler(this).size(QSize(302, 106)));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    // The layout holds the dialog at its size hint, so widening the label further down widens the
    // whole dialog.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *label = new QLabel(tr("Please specify the target hardware:"));
    label->setObjectName(QStringLiteral("label"));
    m_v1->setObjectName(QStringLiteral("v1Button"));
    m_v4->setObjectName(QStringLiteral("v4Button"));
    m_v1->setChecked(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    // Adding the widgets makes them children of the dialog; as siblings the two radio buttons
    // exclude each other.
    layout->addWidget(label);
    layout->addWidget(m_v1);
    layout->addWidget(m_v4);
    layout->addWidget(buttons);
    // The fixed size is the contents': wide enough for the title too, which the frame cut at 96 DPI.
    ensurePolished();
    const QMargins margins = layout->contentsMargins();
    // The margins are added around the label again: a title needing 300 with margins of 11 each
    // side asks for a label of 278.
    label->setMinimumWidth(WindowPlacement::titleBarWidth(this) - margins.left() - margins.right());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Tells nothing about OK or Cancel; the dialog's result does.
bool ChoseHwVersionDialog::selectedVersion() const { return m_v4->isChecked(); }
