/*
 * Shows and writes the mute, solo and subsystem values that the members share, and offers a reset
 * while mute or solo differ between them. The subsystem box is bound to the connector, but the two
 * toggle buttons are driven by hand: updateUiState sets them from the group and writeMember sends
 * a click back. Two flags keep these directions apart, m_updating while the buttons are being set
 * and m_writing while the group is being written.
 */
#include "app/system/rigging/speakergroupeditorsimulation.h"

#include "app/system/kit/widgetmodelconnector.h"
#include "app/system/rigging/groupautoeq.h"

#include "qel/autoeq/autoeqsmodel.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/speakergroupobject.h"
#include "qel/store/scenariodbmanager.h"
#include "zangui/input/cautiousboxes.h"
#include "zangui/style/globalstyleparams.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>

namespace {

// updateUiState reads through this key and the button writes through it, so both deal with the
// same value for the whole group.
Qel::FieldKey<bool> muteKey()
{
    return Qel::reportedMemberKey(Qel::LsField::IsMute);
}

Qel::FieldKey<bool> soloKey()
{
    return Qel::reportedMemberKey(Qel::LsField::IsSolo);
}

QPushButton *toggle(QWidget *parent, const char *name, const QString &text, const QString &tip, const char *property)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tip);
    button->setCheckable(true);
    button->setMaximumWidth(26);
    button->setProperty(property, true);
    return button;
}

} // namespace

SpeakerGroupEditorSimulation::SpeakerGroupEditorSimulation(Qel::ScenarioDbManager *manager, QWidget *parent)
    : SpeakerGroupEditorPage(parent)
    , m_simStateStack(new QStackedWidget(this))
    , m_pageSimStateReset(new QWidget(m_simStateStack))
    , m_pageSimMuteSolo(new QWidget(m_simStateStack))
    , m_muteButton(toggle(m_pageSimMuteSolo, "muteButton", tr("M"), tr("Toggle Mute"), "muteButton"))
    , m_soloButton(toggle(m_pageSimMuteSolo, "soloButton", tr("S"), tr("Toggle Solo"), "soloButton"))
    , m_subsystemSelector(new ZanGui::PlaceholderComboBox(this))
    , m_autoEqButton(new QPushButton(tr("Auto EQ..."), this))
    , m_autoEqs(manager->part<Qel::AutoEqsModel>())
{
    setWindowTitle(tr("Form"));
    m_simStateStack->setObjectName(QStringLiteral("simStateStack"));
    m_simStateStack->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_pageSimStateReset->setObjectName(QStringLiteral("pageSimStateReset"));
    m_pageSimMuteSolo->setObjectName(QStringLiteral("pageSimMuteSolo"));
    // Being a child of the stack does not make a widget one of its pages, so both are added here
    // before one is made current.
    m_simStateStack->addWidget(m_pageSimStateReset);
    m_simStateStack->addWidget(m_pageSimMuteSolo);
    auto *reset = new QPushButton(tr("Reset Solo/Mute State"), m_pageSimStateReset);
    reset->setObjectName(QStringLiteral("resetSimStateButton"));
    auto *resetRow = new QHBoxLayout(m_pageSimStateReset);
    resetRow->setContentsMargins(0, 0, 0, 0);
    resetRow->addWidget(reset);
    auto *muteSolo = new QHBoxLayout(m_pageSimMuteSolo);
    muteSolo->setContentsMargins(0, 0, 0, 0);
    muteSolo->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    muteSolo->addWidget(m_muteButton);
    muteSolo->addWidget(m_soloButton);
    m_simStateStack->setCurrentWidget(m_pageSimMuteSolo);

    m_subsystemSelector->setObjectName(QStringLiteral("subsystemSelector"));
    m_subsystemSelector->setPlaceholderText(tr("Speakers in Different Subsystems"));
    // Column 1 of the model supplies the texts in the list. If the manager has no such model, the
    // box keeps its own empty one.
    if (m_autoEqs) {
        m_subsystemSelector->setModel(m_autoEqs);
        m_subsystemSelector->setModelColumn(1);
    }
    m_autoEqButton->setObjectName(QStringLiteral("autoEqButton"));
    if (const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance())
        m_autoEqButton->setIcon(style->icon(QStringLiteral("wand32"), Zan::IconColourScheme(0)));

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->addWidget(new QLabel(tr("Speaker State"), this), 0, 0);
    grid->addWidget(m_simStateStack, 0, 1);
    grid->addWidget(new QLabel(tr("Subsystem"), this), 1, 0);
    grid->addWidget(m_subsystemSelector, 1, 1);
    grid->addWidget(m_autoEqButton, 2, 0, 1, 2);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0, 1, 2);

    m_connector->add(Qel::reportedMemberKey(Qel::LsField::AutoEqId), static_cast<QComboBox *>(m_subsystemSelector));
    // toggled also fires when code calls setChecked, not just on a click, which is why writeMember
    // has to test m_updating.
    connect(m_muteButton, &QPushButton::toggled, this, &SpeakerGroupEditorSimulation::onMuteButtonToggled);
    connect(m_soloButton, &QPushButton::toggled, this, &SpeakerGroupEditorSimulation::onSoloButtonToggled);
    connect(reset, &QPushButton::clicked, this, &SpeakerGroupEditorSimulation::onResetSimStateClicked);
    connect(m_autoEqButton, &QPushButton::clicked, this, &SpeakerGroupEditorSimulation::triggerOpeningAutoEqForCurrentSpeaker);
}

SpeakerGroupEditorSimulation::~SpeakerGroupEditorSimulation() = default;

// These are the three member values that updateUiState reads.
bool SpeakerGroupEditorSimulation::showsMemberKey(const QString &key) const
{
    return key == Qel::LsField::IsMute || key == Qel::LsField::IsSolo || key == Qel::LsField::AutoEqId;
}

void SpeakerGroupEditorSimulation::updateUiState()
{
    if (!m_group || m_group->isEmpty()) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    // Changes made by writeMember can be reported back here before the write has finished. A group
    // that is only partly written would look like one whose members differ and could switch to the
    // reset page under the user's click.
    if (m_writing)
        return;
    const QVariant mute = m_group->variant(muteKey());
    const QVariant solo = m_group->variant(soloKey());
    const QVariant autoEq = m_group->variant(Qel::reportedMemberKey(Qel::LsField::AutoEqId));
    // If the group is muted and the button is not yet checked, setChecked(true) emits
    // toggled(true). writeMember then returns because of this flag, so showing a value never
    // writes it.
    m_updating = true;
    const auto done = qScopeGuard([this] { m_updating = false; });
    // An invalid variant means that the members differ. If they agree on mute but not on solo, the
    // reset page is shown, though the mute button is still brought up to date below.
    m_simStateStack->setCurrentWidget(mute.isValid() && solo.isValid() ? m_pageSimMuteSolo : m_pageSimStateReset);
    if (mute.isValid())
        m_muteButton->setChecked(mute.toBool());
    if (solo.isValid())
        m_soloButton->setChecked(solo.toBool());
    // The dialog belongs to one subsystem, so the button works only while the members share one.
    m_autoEqButton->setEnabled(autoEq.isValid());
    m_connector->updateUi();
}

void SpeakerGroupEditorSimulation::writeMember(Qel::FieldKey<bool> key, bool on)
{
    if (!m_group || m_updating)
        return;
    m_writing = true;
    // The guard clears the flag on every way out of the function, so a failed write can't leave
    // updateUiState blocked.
    const auto done = qScopeGuard([this] { m_writing = false; });
    m_group->set(key, on);
}

void SpeakerGroupEditorSimulation::onMuteButtonToggled(bool on)
{
    writeMember(muteKey(), on);
}

void SpeakerGroupEditorSimulation::onSoloButtonToggled(bool on)
{
    writeMember(soloKey(), on);
}

// m_writing stays false here, so the reported changes do refresh the page. It returns to the mute
// and solo buttons once both values are the same for all members.
void SpeakerGroupEditorSimulation::onResetSimStateClicked()
{
    if (!m_group)
        return;
    m_group->set(soloKey(), false);
    m_group->set(muteKey(), false);
}

void SpeakerGroupEditorSimulation::triggerOpeningAutoEqForCurrentSpeaker()
{
    if (Qel::AutoEqObject *autoEq = autoEqOfGroup(m_group, m_autoEqs))
        emit autoEqDialogRequested(autoEq);
}
