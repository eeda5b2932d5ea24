/*
 * Edits gain, EQs, beam filters and FIRs through stacked pages, where one page holds an editor or
 * a status text and the other a sync button. The gain stack is tied to the connector by
 * connectSyncStack, whereas updateUiState picks the beam and EQ pages from sync states that the
 * group reports. When a group is set, the base class first calls prepareFor, which points the EQ
 * model at it, then hands it to the connector and calls updateUiState. The sync buttons each open
 * a modal dialog for one field, while the FIR button changes the group directly once the user has
 * confirmed.
 */
#include "app/system/rigging/speakergroupeditordsp.h"

#include "app/common/prompter.h"
#include "app/system/kit/plotutilities.h"
#include "app/system/kit/widgetmodelconnector.h"
#include "app/system/rigging/groupautoeq.h"
#include "app/system/rigging/speakergroupsyncparamdialog.h"
#include "app/system/rigging/syncstack.h"

#include "qel/autoeq/autoeqsmodel.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/speakergroupobject.h"
#include "qel/store/scenariodbmanager.h"
#include "zan/preset/tiaddr.h"
#include "zangui/delegates/fixedrelativecolumnsizetableview.h"
#include "zangui/delegates/styledeqtabledelegate.h"
#include "zangui/input/cautiousboxes.h"
#include "zangui/models/eqtablemodel.h"
#include "zangui/style/globalstyleparams.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Gives a null icon while there is no style instance, so the buttons can still be built and show
// their text alone.
QIcon namedIcon(const char *name)
{
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    return style ? style->icon(QString::fromLatin1(name), Zan::IconColourScheme(0)) : QIcon();
}

// The page is both a child of the stack and one of its pages when this returns, so the constructor
// can use the result in its initializer list.
QWidget *stackPage(QStackedWidget *stack, const char *name)
{
    auto *page = new QWidget(stack);
    page->setObjectName(QString::fromLatin1(name));
    stack->addWidget(page);
    return page;
}

// The new layout installs itself on the page, so call this only for a page that has no layout yet.
QPushButton *linkButton(QWidget *page, const char *name, const QString &text)
{
    auto *button = new QPushButton(namedIcon("basic-link32"), text, page);
    button->setObjectName(QString::fromLatin1(name));
    (new QHBoxLayout(page))->addWidget(button);
    return button;
}

} // namespace

// Members are initialised in the order the class declares them, and some need an earlier one: the
// pages need their stack and the table needs m_pageEqTable. Moving a declaration can therefore
// pass on a pointer that is not set yet. m_syncEqButton is not in the list and is created in the
// body, before it is connected.
SpeakerGroupEditorDsp::SpeakerGroupEditorDsp(Qel::ScenarioDbManager *manager, QWidget *parent)
    : SpeakerGroupEditorPage(parent)
    , m_beamLabel(new QLabel(tr("Beamsteering"), this))
    , m_beamStack(new QStackedWidget(this))
    , m_pageBeamSync(stackPage(m_beamStack, "pageBeamSync"))
    , m_pageBeamRecompute(stackPage(m_beamStack, "pageBeamRecompute"))
    , m_gainStack(new QStackedWidget(this))
    , m_firLabel(new QLabel(tr("FIR"), this))
    , m_resetFirButton(new QPushButton(namedIcon("recycle32"), tr("Reset FIRs for Group"), this))
    , m_noAutoEqMsg(new QLabel(tr("Auto EQ can't be applied as speakers within this group belong to different "
                                  "<a href=\"#\">Simulation Subsystems</a>."),
                               this))
    , m_eqStack(new QStackedWidget(this))
    , m_pageEqSync(stackPage(m_eqStack, "pageEqSync"))
    , m_pageEqTable(stackPage(m_eqStack, "pageEqTable"))
    , m_eqTable(new ZanGui::FixedRelativeColumnSizeTableView(m_pageEqTable))
    , m_autoEqs(manager->part<Qel::AutoEqsModel>())
    , m_eqModel(new ZanGui::EqTableModel(this))
{
    setWindowTitle(tr("Form"));
    // Only the first entry names its type, because the list's element type is deduced from it; the
    // braces that follow convert to the same pair.
    for (auto [widget, name] : {std::pair<QWidget *, const char *>{m_beamLabel, "beamLabel"}, {m_beamStack, "beamStack"},
                                {m_gainStack, "gainStack"}, {m_firLabel, "firLabel"}, {m_resetFirButton, "resetFirButton"},
                                {m_noAutoEqMsg, "noAutoEqMsg"}, {m_eqStack, "eqStack"}, {m_eqTable, "eqTable"}})
        widget->setObjectName(QString::fromLatin1(name));
    auto *syncBeam = linkButton(m_pageBeamSync, "syncBeamButton", tr("Sync Beam Filters..."));
    auto *inSync = new QLabel(tr("Beam Filters are in Sync."), m_pageBeamRecompute);
    inSync->setObjectName(QStringLiteral("label_2"));
    (new QHBoxLayout(m_pageBeamRecompute))->addWidget(inSync);
    m_beamStack->setCurrentWidget(m_pageBeamSync);

    QWidget *pageGainBox = stackPage(m_gainStack, "pageGainBox");
    QWidget *pageGainSync = stackPage(m_gainStack, "pageGainSync");
    auto *gainBox = new ZanGui::CautiousDoubleSpinBox(pageGainBox);
    gainBox->setObjectName(QStringLiteral("dspGainBox"));
    gainBox->setMinimumWidth(200);
    gainBox->setMaximumWidth(300);
    gainBox->setDecimals(1);
    gainBox->setRange(-80, 20);
    gainBox->setSingleStep(0.1);
    gainBox->setSuffix(QStringLiteral(" dB"));
    (new QHBoxLayout(pageGainBox))->addWidget(gainBox);
    auto *syncGain = linkButton(pageGainSync, "syncGainButton", tr("Sync Group Gains..."));
    m_gainStack->setCurrentWidget(pageGainSync);

    // Without wrapping, the whole sentence on one line would set the minimum width of the page.
    m_noAutoEqMsg->setWordWrap(true);
    m_syncEqButton = new QPushButton(namedIcon("basic-link32"), tr("Sync Group EQs..."), m_pageEqSync);
    m_syncEqButton->setObjectName(QStringLiteral("syncEqButton"));
    (new QVBoxLayout(m_pageEqSync))->addWidget(m_syncEqButton);
    auto *eqLayout = new QVBoxLayout(m_pageEqTable);
    eqLayout->setSpacing(3);
    eqLayout->addWidget(new QLabel(tr("Parametric EQ"), m_pageEqTable));
    eqLayout->addWidget(m_eqTable);
    eqLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // With Maximum the table grows no taller than its size hint, so spare height goes to the
    // expanding spacer below it.
    m_eqTable->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    m_eqTable->setProperty("hasHeader", true);
    m_eqTable->verticalHeader()->hide();
    m_eqStack->setCurrentWidget(m_pageEqTable);

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(0, 1);
    grid->addWidget(m_beamLabel, 0, 0);
    grid->addWidget(m_beamStack, 0, 1);
    grid->addItem(new QSpacerItem(20, 6), 1, 0, 1, 2);
    grid->addWidget(new QLabel(tr("Gain"), this), 2, 0);
    grid->addWidget(m_gainStack, 2, 1);
    grid->addItem(new QSpacerItem(20, 6), 3, 0, 1, 2);
    grid->addWidget(m_firLabel, 4, 0);
    grid->addWidget(m_resetFirButton, 4, 1);
    grid->addWidget(m_noAutoEqMsg, 5, 0, 1, 2);
    grid->addItem(new QSpacerItem(20, 6), 6, 0, 1, 2);
    grid->addWidget(m_eqStack, 7, 0, 1, 2);

    // A view does not take ownership of its delegate, so the table is also made the delegate's
    // parent.
    m_eqTable->setItemDelegate(new ZanGui::StyledEqTableDelegate(m_eqTable));
    Kos::Kep::prepareTableView(m_eqTable);
    m_eqTable->setModel(m_eqModel);
    // The five shares add up to 1, so a change to one has to be balanced in the others.
    m_eqTable->setRelColumnWidths({0.1, 0.32, 0.24, 0.17, 0.17});

    // updateUiState never switches m_gainStack itself; the stack and both its pages are handed
    // over here together with the connector.
    connectSyncStack(m_connector, Qel::CalcField::InGain, gainBox, m_gainStack, pageGainBox, pageGainSync);
    connect(syncGain, &QPushButton::clicked, this, &SpeakerGroupEditorDsp::execGainSync);
    connect(m_syncEqButton, &QPushButton::clicked, this, &SpeakerGroupEditorDsp::execEqSync);
    connect(syncBeam, &QPushButton::clicked, this, &SpeakerGroupEditorDsp::execBeamSync);
    connect(m_resetFirButton, &QPushButton::clicked, this, &SpeakerGroupEditorDsp::execFirReset);
    connect(m_firLabel, &QLabel::linkActivated, this, &SpeakerGroupEditorDsp::onAutoEqLinkActivated);
    // One signal is connected to another here, and the link text that linkActivated carries is
    // dropped.
    connect(m_noAutoEqMsg, &QLabel::linkActivated, this, &SpeakerGroupEditorDsp::simulationTabRequested);
}

SpeakerGroupEditorDsp::~SpeakerGroupEditorDsp() = default;

// Other member keys cause no refresh. Changes that the group itself reports still do, whatever
// their key, because showsGroupKey is left as the base class has it.
bool SpeakerGroupEditorDsp::showsMemberKey(const QString &key) const
{
    return key == Qel::DspField::UserPreset;
}

// Runs before the connector and updateUiState see the group, so the table already stands on the
// new group's preset when the page is refreshed.
void SpeakerGroupEditorDsp::prepareFor(Qel::SpeakerGroupObject *group)
{
    m_eqModel->setAddress(group->groupPreset(), Zan::TIAddr{Zan::DeviceTag, Zan::InputTag});
}

// Without a group, or with an empty one, the page is just disabled and its stacks stay as they
// were.
void SpeakerGroupEditorDsp::updateUiState()
{
    if (!m_group || m_group->isEmpty()) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    const int n = m_group->nSyncableEqs();
    const bool firOk = m_group->isInputFirSupportedByAllMembers();
    const bool riggingSame = m_group->hasIdenticalRigging();
    // Beam filters are offered only while all members are rigged alike; otherwise both the label
    // and the stack disappear.
    m_beamLabel->setVisible(riggingSame);
    m_beamStack->setVisible(riggingSame);
    m_beamStack->setCurrentWidget(m_group->get(Qel::CalcField::BeamSyncState).toBool() ? m_pageBeamRecompute
                                                                                                : m_pageBeamSync);
    // With no syncable EQs the stack is hidden, so a caption with a count of 0 is not seen. With
    // 12 EQs that differ, the button reads "Sync 12 EQs in Group...".
    m_eqStack->setVisible(n > 0);
    if (m_group->get(Qel::CalcField::EqSyncState).toBool()) {
        m_eqStack->setCurrentWidget(m_pageEqTable);
    } else {
        m_eqStack->setCurrentWidget(m_pageEqSync);
        m_syncEqButton->setText(tr("Sync %1 EQs in Group...").arg(n));
    }
    m_firLabel->setVisible(firOk);
    m_resetFirButton->setVisible(firOk);
    // There are three outcomes. Without FIR support in every member, label, button and message are
    // all hidden. With support and a common subsystem, the label carries the auto EQ link. With
    // support but an invalid variant, which stands for members in different subsystems, the label
    // is plain and the message appears.
    if (firOk) {
        const bool oneSubsystem = m_group->variant(Qel::reportedMemberKey(Qel::LsField::AutoEqId)).isValid();
        m_noAutoEqMsg->setVisible(!oneSubsystem);
        m_firLabel->setText(oneSubsystem ? tr("FIR (set via <a href=\"#\">Auto EQ</a>)") : tr("FIR"));
    } else {
        m_noAutoEqMsg->setVisible(false);
    }
    m_connector->updateUi();
    // Comes last so that a listener calling eqModel() finds the visibility of the stacks already
    // settled.
    emit uiStateChanged();
}

// isVisibleTo(this) ignores whether the tab itself is on screen, so the answer stays the same
// while another tab is in front. A stack hides the pages that are not current, so the result is
// null while the EQs differ.
ZanGui::EqTableModel *SpeakerGroupEditorDsp::eqModel() const
{
    return m_pageEqTable->isVisibleTo(this) && m_eqStack->isVisibleTo(this) ? m_eqModel : nullptr;
}

// A template because the fields hold different value types. The result of exec() is not used, so
// nothing here depends on how the dialog was closed.
template <class T>
void SpeakerGroupEditorDsp::execSync(Qel::FieldKey<T> key)
{
    SpeakerGroupSyncParamDialog dialog(m_group, key, this);
    dialog.exec();
}

void SpeakerGroupEditorDsp::execGainSync()
{
    execSync(Qel::CalcField::InGain);
}

void SpeakerGroupEditorDsp::execEqSync()
{
    execSync(Qel::CalcField::InEq);
}

void SpeakerGroupEditorDsp::execBeamSync()
{
    execSync(Qel::CalcField::Beam);
}

void SpeakerGroupEditorDsp::execFirReset()
{
    if (!m_group)
        return;
    // Every member's FIR goes, whatever auto EQ or a measurement put there: ask first.
    if (!Prompter::current().confirmDestructive(
            this, tr("Reset FIRs for Group"),
            tr("Replace the input FIR of every speaker in \"%1\" with a bypass? Their current FIRs are lost.")
                .arg(m_group->name()),
            tr("Reset FIRs")))
        return;
    m_group->resetAllFirs();
}

// The lookup may find no auto EQ for the group, in which case nothing is requested.
void SpeakerGroupEditorDsp::onAutoEqLinkActivated()
{
    if (Qel::AutoEqObject *autoEq = autoEqOfGroup(m_group, m_autoEqs))
        emit autoEqDialogRequested(autoEq);
}
