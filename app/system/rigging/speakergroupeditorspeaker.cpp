/*
 * Edits what the speakers of a group have in common: setup, height, stereo position and rigging.
 * updateUiState is the centre of it: from the system description, its category and the values the
 * members share, it decides which rows and stack pages appear and which rigging editor holds the
 * group. Plain values travel through the connector, while the rigging editors get the group itself
 * by setObject. Differing heights or riggings are settled in a modal sync dialog, and a pair that
 * is not in stereo position is put there by writing one angle.
 */
#include "app/system/rigging/speakergroupeditorspeaker.h"

#include "app/logging.h"
#include "app/system/kit/systemsetuplistmodel.h"
#include "app/system/kit/widgetmodelconnector.h"
#include "app/system/rigging/clustercomponenteditor.h"
#include "app/system/rigging/riggingsubeditor.h"
#include "app/system/rigging/singlespeakereditor.h"
#include "app/system/rigging/speakergroupsyncparamdialog.h"
#include "app/system/rigging/syncstack.h"

#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/speakergroupobject.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakersystemdescription.h"
#include "qel/store/scenariodbmanager.h"
#include "zangui/input/cautiousboxes.h"
#include "zangui/style/globalstyleparams.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Gives a null icon while there is no style instance; the sync buttons then show only their text.
QIcon linkIcon()
{
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    return style ? style->icon(QStringLiteral("basic-link32"), Zan::IconColourScheme(0)) : QIcon();
}

QWidget *page(QStackedWidget *stack, const char *name)
{
    auto *w = new QWidget(stack);
    w->setObjectName(QString::fromLatin1(name));
    stack->addWidget(w);
    return w;
}

QPushButton *syncButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(linkIcon(), text, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// The wrapping boxes are the angles: one decimal, the default step of 1, and a step up from the
// maximum lands on the minimum, as from 360 to 0. The lengths keep the default two decimals and
// move by 0.1. The box has no parent yet and gets one from the layout it is put in.
QDoubleSpinBox *stereoBox(const char *name, double min, double max, const QString &suffix, bool wrapping = false)
{
    auto *box = new QDoubleSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(min, max);
    box->setSuffix(suffix);
    box->setWrapping(wrapping);
    if (wrapping)
        box->setDecimals(1);
    else
        box->setSingleStep(0.1);
    return box;
}

// The holder is returned without a parent; adding it to the grid of the stereo page gives it one,
// and the box goes with it.
QWidget *labelled(const QString &label, QWidget *box)
{
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(label));
    row->addWidget(box);
    return holder;
}

} // namespace

SpeakerGroupEditorSpeaker::SpeakerGroupEditorSpeaker(DeviceActionManager *actions, Qel::ScenarioDbManager *manager,
                                                     QWidget *parent)
    : SpeakerGroupEditorPage(parent)
    , m_systemTypeDisplay(new QLineEdit(this))
    , m_setupLabel(new QLabel(tr("Setup"), this))
    , m_setupBox(new ZanGui::PlaceholderComboBox(this))
    , m_zStack(new QStackedWidget(this))
    , m_stereoStack(new QStackedWidget(this))
    , m_riggingStack(new QStackedWidget(this))
    , m_setupModel(new SystemSetupListModel(manager->part<Qel::SpeakerLibrary>(), this))
{
    setWindowTitle(tr("Form"));
    m_systemTypeDisplay->setObjectName(QStringLiteral("systemTypeDisplay"));
    m_systemTypeDisplay->setReadOnly(true);
    m_systemTypeDisplay->setPlaceholderText(tr("Group Contains Different Types"));
    m_setupLabel->setObjectName(QStringLiteral("setupLabel"));
    m_setupBox->setObjectName(QStringLiteral("setupBox"));
    m_setupBox->setPlaceholderText(tr("Speakers Using Different Setups"));
    m_setupBox->setModel(m_setupModel);

    m_zStack->setObjectName(QStringLiteral("zStack"));
    m_zStack->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_editorZPage = page(m_zStack, "editorZPage");
    m_syncZPage = page(m_zStack, "syncZPage");
    m_zBox = new ZanGui::CautiousDoubleSpinBox(m_editorZPage);
    m_zBox->setObjectName(QStringLiteral("zBox"));
    m_zBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_zBox->setFixedWidth(75);
    m_zBox->setSingleStep(0.1);
    m_zBox->setSuffix(QStringLiteral(" m"));
    auto *zRow = new QHBoxLayout(m_editorZPage);
    auto *zLabel = new QLabel(tr("z = "), m_editorZPage);
    zLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    zRow->addWidget(zLabel);
    zRow->addWidget(m_zBox);
    auto *syncZ = syncButton(m_syncZPage, "syncZButton", tr("Sync z..."));
    (new QHBoxLayout(m_syncZPage))->addWidget(syncZ);
    m_zStack->setCurrentWidget(m_editorZPage);

    m_stereoStack->setObjectName(QStringLiteral("stereoStack"));
    m_pageSyncStereo = page(m_stereoStack, "pageSyncStereo");
    m_pageStereoEditor = page(m_stereoStack, "pageStereoEditor");
    auto *syncStereo = syncButton(m_pageSyncStereo, "syncStereoButton", tr("Position as Stereo Pair"));
    (new QVBoxLayout(m_pageSyncStereo))->addWidget(syncStereo);
    auto *stereo = new QGridLayout(m_pageStereoEditor);
    stereo->setContentsMargins(0, 0, 0, 9);
    // Equal stretch keeps the three columns in step as the page grows.
    for (int c = 0; c < 3; ++c)
        stereo->setColumnStretch(c, 1);
    auto *heading = new QLabel(tr("<h3>Stereo Positioning</h3>"), m_pageStereoEditor);
    heading->setProperty("vid4_style", QStringLiteral("heading"));
    stereo->addWidget(heading, 0, 0, 1, 3);
    QDoubleSpinBox *xMid = stereoBox("xMidBox", -500, 500, QStringLiteral(" m"));
    QDoubleSpinBox *yMid = stereoBox("yMidBox", -500, 500, QStringLiteral(" m"));
    QDoubleSpinBox *d = stereoBox("dBox", -500, 500, QStringLiteral(" m"));
    QDoubleSpinBox *phi = stereoBox("phiBox", 0, 360, QStringLiteral("°"), true);
    QDoubleSpinBox *alpha = stereoBox("alphaBox", -180, 180, QStringLiteral("°"), true);
    stereo->addWidget(labelled(tr("x<sub>mid</sub> = "), xMid), 2, 0);
    stereo->addWidget(labelled(tr("y<sub>mid</sub> = "), yMid), 2, 1);
    stereo->addWidget(labelled(tr("d = "), d), 2, 2);
    stereo->addWidget(labelled(tr("φ<sub>axis</sub> = "), phi), 3, 1);
    stereo->addWidget(labelled(tr("ɑ = "), alpha), 3, 2);
    m_stereoStack->setCurrentWidget(m_pageStereoEditor);

    m_riggingStack->setObjectName(QStringLiteral("riggingStack"));
    m_syncRiggingPage = page(m_riggingStack, "syncRiggingPage");
    auto *syncRigging = syncButton(m_syncRiggingPage, "syncRiggingButton", tr("Sync Rigging..."));
    (new QVBoxLayout(m_syncRiggingPage))->addWidget(syncRigging);
    m_riggingSubEditor = new RiggingSubEditor(m_riggingStack);
    m_riggingSubEditor->setObjectName(QStringLiteral("riggingSubEditor"));
    m_clusterEditor = new ClusterComponentEditor(m_riggingStack);
    m_clusterEditor->setObjectName(QStringLiteral("clusterEditor"));
    m_singleSpeakerEditor = new SingleSpeakerEditor(m_riggingStack);
    m_singleSpeakerEditor->setObjectName(QStringLiteral("singleSpeakerEditor"));
    // The sync page was added by page(), but the editors are made directly and have to be added
    // here before one of them can be made current.
    for (QWidget *editor : {static_cast<QWidget *>(m_riggingSubEditor), static_cast<QWidget *>(m_clusterEditor),
                            static_cast<QWidget *>(m_singleSpeakerEditor)})
        m_riggingStack->addWidget(editor);
    m_riggingStack->setCurrentWidget(m_singleSpeakerEditor);
    // Done in the constructor, so the sub-editor has its actions and manager before setObject can
    // give it a group.
    m_riggingSubEditor->init(actions, manager);

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->addWidget(new QLabel(tr("System Type"), this), 0, 0);
    grid->addWidget(m_systemTypeDisplay, 0, 2);
    grid->addWidget(m_setupLabel, 1, 0);
    grid->addWidget(m_setupBox, 1, 2);
    grid->addWidget(new QLabel(tr("Height"), this), 2, 0);
    grid->addWidget(m_zStack, 2, 2);
    grid->addItem(new QSpacerItem(6, 6), 3, 0);
    grid->addWidget(m_stereoStack, 4, 0, 1, 3);
    grid->addItem(new QSpacerItem(6, 6), 5, 0, 1, 3);
    grid->addWidget(m_riggingStack, 6, 0, 1, 3);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 7, 1, 1, 2);

    // The z stack is left to the connector, so updateUiState does not choose between its two
    // pages.
    connectSyncStack(m_connector, Qel::reportedMemberKey(Qel::LsField::PosZ), m_zBox, m_zStack, m_editorZPage,
                     m_syncZPage);
    m_connector->add(Qel::reportedMemberKey(Qel::CalcField::BaseSetup), static_cast<QComboBox *>(m_setupBox));
    m_connector->addReadonly(Qel::reportedMemberKey(Qel::CalcField::SystemTypeName), m_systemTypeDisplay);
    const struct
    {
        Qel::FieldKey<double> key;
        QDoubleSpinBox *box;
    } stereoKeys[] = {{Qel::CalcField::StereoX, xMid}, {Qel::CalcField::StereoY, yMid}, {Qel::CalcField::StereoD, d},
                      {Qel::CalcField::StereoPhi, phi}, {Qel::CalcField::StereoAlpha, alpha}};
    // Unlike the keys above, these belong to the group itself and so go in without
    // reportedMemberKey.
    for (const auto &k : stereoKeys)
        m_connector->add(k.key, k.box);
    connect(syncRigging, &QPushButton::clicked, this, &SpeakerGroupEditorSpeaker::execRiggingSync);
    connect(syncZ, &QPushButton::clicked, this, &SpeakerGroupEditorSpeaker::execZSync);
    connect(syncStereo, &QPushButton::clicked, this, &SpeakerGroupEditorSpeaker::execStereoSync);
}

SpeakerGroupEditorSpeaker::~SpeakerGroupEditorSpeaker() = default;

// The list is built once, on the first call. Member changes under other keys leave the page as it
// is.
bool SpeakerGroupEditorSpeaker::showsMemberKey(const QString &key) const
{
    static const QStringList keys{Qel::CalcField::NComponentsWoBaseframe, Qel::CalcField::BaseSetup,
                                  Qel::LsField::PosZ};
    return keys.contains(key);
}

// Narrows the base class, which accepts every group key. Membership and rigging are here because
// updateUiState counts the members and tests whether the rigging is shared; x, y and direction are
// here because they bear on whether two speakers stand as a stereo pair.
bool SpeakerGroupEditorSpeaker::showsGroupKey(const QString &key) const
{
    static const QStringList keys{QStringLiteral("m2m.members"), Qel::CalcField::Rigging,
                                  Qel::reportedMemberKey(Qel::LsField::PosX),
                                  Qel::reportedMemberKey(Qel::LsField::PosY),
                                  Qel::reportedMemberKey(Qel::LsField::DirPhi)};
    return keys.contains(key);
}

// Gives the group to the editor being shown and null to the other two, so that a hidden editor
// does not go on working on it. The page must be one of the three editors; for any other page all
// three would be left without a group.
void SpeakerGroupEditorSpeaker::showRiggingEditor(QWidget *page)
{
    m_riggingStack->setCurrentWidget(page);
    m_riggingSubEditor->setObject(page == m_riggingSubEditor ? m_group.data() : nullptr);
    m_clusterEditor->setObject(page == m_clusterEditor ? m_group.data() : nullptr);
    m_singleSpeakerEditor->setObject(page == m_singleSpeakerEditor ? m_group.data() : nullptr);
}

// Works out what can be shown first and touches the connector last. Without a group, or with an
// empty one, the page is just disabled.
void SpeakerGroupEditorSpeaker::updateUiState()
{
    if (!m_group || m_group->isEmpty()) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    const Qel::SpeakerSystemDescription system = m_group->description();
    const bool mapped = m_group->isMapped();
    // An empty id means there is no one system type to describe, and then the setup, stereo and
    // rigging parts are all hidden.
    const bool known = !system.id.toString().isEmpty();
    const int category = m_group->systemCategory();
    // Category 2 is the one that gets the single speaker editor, and it has no setup row.
    const bool notSingle = category != 2;
    const bool setupDefined = m_group->variant(Qel::reportedMemberKey(Qel::CalcField::BaseSetup)).isValid();
    // A mapped group still shows its rigging and setup, but they can't be edited here.
    m_riggingStack->setEnabled(!mapped);

    bool stereo = false;
    bool riggingShown = false;
    // If the type is known but the members use different setups, the rigging and stereo parts stay
    // hidden while the setup box remains, so that a common setup can be chosen first.
    if (known && setupDefined) {
        const bool riggingDefined = m_group->get(Qel::CalcField::Rigging).isValid();
        // Two members with the same rigging can form a pair; three, or two rigged differently,
        // can't.
        stereo = riggingDefined && m_group->nMembers() == 2;
        riggingShown = true;
        // Members with different rigging have no common value to edit, so the sync button takes
        // the place of the editors.
        if (!riggingDefined) {
            m_riggingStack->setCurrentWidget(m_syncRiggingPage);
            m_riggingSubEditor->setObject(nullptr);
            m_clusterEditor->setObject(nullptr);
        } else if (category == 0 || category == 3) {
            // Categories 0 and 3 share this editor, and 1 and 4 share the cluster editor, so a
            // group of category 4 gets m_clusterEditor.
            showRiggingEditor(m_riggingSubEditor);
        } else if (category == 1 || category == 4) {
            showRiggingEditor(m_clusterEditor);
        } else if (category == 2) {
            showRiggingEditor(m_singleSpeakerEditor);
        } else {
            qCWarning(lcApp) << "SpeakerGroupEditorSpeaker for unknown SystemCategory" << category;
            // Undoes the assumption made above, so a category without an editor hides the stack
            // instead of leaving the previous page on view.
            riggingShown = false;
        }
    }
    m_riggingStack->setVisible(riggingShown);
    // Reached for an unknown type, differing setups or an unknown category, where
    // showRiggingEditor was not called and could not take the group away from these editors.
    if (!riggingShown) {
        m_clusterEditor->setObject(nullptr);
        m_riggingSubEditor->setObject(nullptr);
    }
    m_stereoStack->setVisible(stereo);
    if (stereo)
        m_stereoStack->setCurrentWidget(m_group->variant(Qel::CalcField::StereoAlpha).isValid() ? m_pageStereoEditor
                                                                                                     : m_pageSyncStereo);
    m_setupBox->setVisible(known && notSingle);
    m_setupLabel->setVisible(known && notSingle);
    m_setupBox->setEnabled(!mapped);
    {
        // A new system changes the list and with it the box's current entry. Unblocked, that would
        // look like a choice by the user and could be written to the group. The inner scope ends
        // the blocking before updateUi() selects the entry that matches the group.
        const QSignalBlocker blocker(m_setupBox);
        m_setupModel->setSpeakerSystem(system);
    }
    m_connector->updateUi();
}

void SpeakerGroupEditorSpeaker::execRiggingSync()
{
    SpeakerGroupSyncParamDialog dialog(m_group, Qel::CalcField::Rigging, this);
    dialog.exec();
}

// Uses the same key as the z box, so the dialog settles the very value that decides between the
// two z pages.
void SpeakerGroupEditorSpeaker::execZSync()
{
    SpeakerGroupSyncParamDialog dialog(m_group, Qel::reportedMemberKey(Qel::LsField::PosZ), this);
    dialog.exec();
}

// Writing an alpha of 0 is what positions the two speakers as a pair. StereoAlpha is not among the
// keys in showsGroupKey, so the page is refreshed explicitly to bring up the stereo editor.
void SpeakerGroupEditorSpeaker::execStereoSync()
{
    if (!m_group)
        return;
    m_group->set(Qel::CalcField::StereoAlpha, 0);
    updateUiState();
}
