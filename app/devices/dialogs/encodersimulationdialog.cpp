#include "app/devices/dialogs/encodersimulationdialog.h"

#include "qel/virtualdevices/bsamockdevice.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>

namespace {
constexpr int EncoderSteps = 15;
}

EncoderSimulationDialog::EncoderSimulationDialog(Qel::BsaMockDevice *device, QWidget *parent)
    : QDialog(parent)
    , m_device(device)
    , m_letter(new QComboBox(this))
    , m_number(new QComboBox(this))
{
    Q_ASSERT(device);
    setObjectName(QStringLiteral("EncoderSimulationDialog"));
    setWindowTitle(tr("Encoder Setting (DEMO)"));
    resize(258, 94);
    m_letter->setObjectName(QStringLiteral("encoder1"));
    m_number->setObjectName(QStringLiteral("encoder2"));
    for (int k = 0; k < EncoderSteps; ++k) {
        m_letter->addItem(QString(QChar('A' + k)));
        m_number->addItem(QStringLiteral("%1").arg(k + 1, 2, 10, QLatin1Char('0')));
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *grid = new QGridLayout(this);
    grid->addWidget(m_letter, 0, 0);
    grid->addWidget(m_number, 0, 1);
    grid->addWidget(buttons, 1, 0, 1, 2);

    const Qel::BsaMockDevice::EncoderIdx current = device->encoderIdx();
    m_letter->setCurrentIndex(current.first);
    m_number->setCurrentIndex(current.second);
}

void EncoderSimulationDialog::accept()
{
    m_device->setEncoderIdx({quint8(m_letter->currentIndex()), quint8(m_number->currentIndex())});
    QDialog::accept();
}
