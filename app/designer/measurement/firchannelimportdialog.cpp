/*
 * Two lists narrow the choice down to one FIR: selecting a preset refills the channel list from
 * it, and selecting a channel enables OK. The preset model is the caller's, while the channel
 * model belongs to the dialog. presetRef() and firAddr() store nothing; both read the current
 * selection at the time of the call.
 */
#include "app/designer/measurement/firchannelimportdialog.h"

#include "app/designer/measurement/presetfirchannelmodel.h"
#include "qel/project/presetlistsqlmodel.h"
#include "zangui/scaling/scaler.h"
#include "zan/preset/treetags.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>

FirChannelImportDialog::FirChannelImportDialog(Qel::PresetListSqlModel *presets, QWidget *parent)
    : QDialog(parent)
    , m_presets(presets)
    , m_channels(new PresetFirChannelModel(this))
    , m_presetList(new QListView)
    , m_channelList(new QListView)
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel))
{
    setWindowTitle(tr("Import FIR from Preset / Channel..."));
    resize(ZanGui::Scaler(this).size(QSize(400, 300)));
    m_presetList->setObjectName(QStringLiteral("presetList"));
    m_channelList->setObjectName(QStringLiteral("channelList"));
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    m_presetList->setModel(presets);
    m_presetList->setModelColumn(1); // the preset's name
    m_channelList->setModel(m_channels);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("Preset")), 0, 0);
    grid->addWidget(new QLabel(tr("Channel")), 0, 1);
    grid->addWidget(m_presetList, 1, 0);
    grid->addWidget(m_channelList, 1, 1);
    grid->addWidget(m_buttons, 3, 0, 1, 2);

    // setModel() gives a view a new selection model, so these connections have to follow the
    // setModel() calls above.
    connect(m_presetList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FirChannelImportDialog::updateChannelList);
    connect(m_channelList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FirChannelImportDialog::updateOkButtonState);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    updateOkButtonState();
}

const Zan::DPreset *FirChannelImportDialog::presetRef() const
{
    const QModelIndexList rows = m_presetList->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? nullptr : m_presets->presetRef(rows.first().row());
}

Zan::TIAddr FirChannelImportDialog::firAddr() const
{
    const QModelIndexList rows = m_channelList->selectionModel()->selectedIndexes();
    Q_ASSERT(!rows.isEmpty());
    // The list row serves directly as the output index, because the channel model keeps a row for
    // each output, usable or not: the third row gives output 2.
    return Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, rows.value(0).row(), Zan::FirTag, 0};
}

void FirChannelImportDialog::updateChannelList()
{
    m_channels->setPreset(presetRef());
    // Resetting the channel model clears its selection without a selectionChanged signal, so OK
    // would stay enabled from the previous preset without this call.
    updateOkButtonState();
}

void FirChannelImportDialog::updateOkButtonState()
{
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(m_channelList->selectionModel()->hasSelection());
}
