/*
 * Offers a checkbox for each group of channel settings and reports the choice to the caller,
 * copying nothing itself. The boxes start from the answers kept in QSettings, after which an
 * unavailable speaker preset is unticked and locked. Apply is enabled only while at least one
 * setting group is ticked. Accepting writes the answers back before the dialog closes, and the
 * caller then reads them through the query methods.
 */
#include "app/devices/krel/logicalchannelpastedialog.h"

#include "zangui/scaling/scaler.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>

#include <QVector>

#include <algorithm>

namespace KrelCon {

namespace {

// Together with the keys in keyedBoxes this names the stored answers. Changing either one makes
// the dialog forget them.
const QString settingsGroup = QStringLiteral("LogicalChannelPasteDialog");

} // namespace

// Pairs a box with its key for both loading and saving. It owns neither: the box belongs to the
// dialog and the key is a string literal.
struct PasteBoxKey
{
    QCheckBox *box;
    const char *key;
};

// The eight boxes with the settings key that remembers each.
QVector<PasteBoxKey> LogicalChannelPasteDialog::keyedBoxes(const LogicalChannelPasteDialog *d)
{
    // Loading and saving both go through this list, so a box added here is remembered without
    // further code. A box left out would start unticked every time.
    return {{d->m_eq, "eq"},           {d->m_gain, "gain"},         {d->m_delay, "delay"},
            {d->m_nameColour, "nameColour"}, {d->m_polarity, "polarity"}, {d->m_speaker, "speaker"},
            {d->m_input, "input"},     {d->m_muteOn, "muteOn"}};
}

// The order of the last steps matters: stored answers are loaded first, then the refused speaker
// group is cleared, then the signals are connected. m_settingBoxes copies the box pointers, so it
// must stay declared after the boxes in the class.
LogicalChannelPasteDialog::LogicalChannelPasteDialog(const QString &title, SpeakerPresetState state, QWidget *parent)
    : QDialog(parent),
      m_eq(new QCheckBox(tr("EQ"), this)),
      m_gain(new QCheckBox(tr("Gain"), this)),
      m_delay(new QCheckBox(tr("Delay"), this)),
      m_nameColour(new QCheckBox(tr("Name and color"), this)),
      m_polarity(new QCheckBox(tr("Polarity"), this)),
      m_speaker(new QCheckBox(tr("Speaker Preset"), this)),
      m_input(new QCheckBox(tr("Input"), this)),
      m_muteOn(new QCheckBox(tr("Mute after pasting"), this)),
      m_settingBoxes({m_eq, m_gain, m_delay, m_nameColour, m_polarity, m_speaker, m_input}),
      m_apply(new QPushButton(tr("Apply"), this)),
      m_warning(new QLabel(this))
{
    setObjectName(QStringLiteral("LogicalChannelPasteDialog"));
    setWindowTitle(title);
    const ZanGui::Scaler scaler;

    m_apply->setObjectName(QStringLiteral("applyButton"));
    m_apply->setProperty("vid4_style", QStringLiteral("accent"));
    m_apply->setDefault(true);
    m_apply->setMinimumWidth(scaler.px(95));
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setMinimumWidth(scaler.px(80));
    auto *heading = new QLabel(tr("Which settings do you want to apply?"), this);
    m_warning->setObjectName(QStringLiteral("warningLabel"));
    m_warning->setWordWrap(true);
    m_warning->setProperty("isWarning", true);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);

    auto *grid = new QGridLayout(this);
    // The dialog keeps to the size its layout asks for, so the user can't resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->setSpacing(scaler.px(5));
    const int margin = scaler.px(10);
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setColumnStretch(1, 1);
    const auto gap = [&](int height) {
        return new QSpacerItem(0, scaler.px(height), QSizePolicy::Minimum, QSizePolicy::Minimum);
    };
    grid->addWidget(heading, 0, 0, 1, 2);
    grid->addItem(gap(10), 1, 0, 1, 2);
    grid->addWidget(m_nameColour, 2, 0);
    grid->addWidget(m_input, 2, 1);
    grid->addWidget(m_gain, 3, 0);
    grid->addWidget(m_delay, 3, 1);
    grid->addWidget(m_eq, 4, 0);
    grid->addWidget(m_polarity, 4, 1);
    grid->addWidget(m_speaker, 5, 0);
    grid->addWidget(line, 6, 0, 1, 2);
    grid->addWidget(m_muteOn, 7, 0);
    grid->addItem(gap(5), 8, 0, 1, 2);
    grid->addWidget(m_warning, 9, 0, 1, 2);
    grid->addItem(gap(5), 10, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_apply);
    grid->addLayout(buttons, 11, 0, 1, 2);

    initCheckboxesFromSettings();
    // Has to follow the loading of the settings, which could otherwise tick the speaker box again.
    // Unticking matters as much as disabling, because the query methods and the Apply button look
    // only at the check state.
    if (state != Ok) {
        m_speaker->setChecked(false);
        m_speaker->setEnabled(false);
        m_warning->setText(state == NotAvailable
                               ? tr("Speaker preset is not available on the target device or in local library")
                               : tr("Speaker preset cannot be applied due to the unavailable outputs"));
    }
    for (QCheckBox *box : qAsConst(m_settingBoxes))
        connect(box, &QCheckBox::toggled, this, &LogicalChannelPasteDialog::updateButtonState);
    connect(m_apply, &QPushButton::clicked, this, &LogicalChannelPasteDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The boxes were set before their signals were connected, so the button needs this first
    // update by hand.
    updateButtonState();
}

bool LogicalChannelPasteDialog::isCopyEqChecked() const
{
    return m_eq->isChecked();
}

bool LogicalChannelPasteDialog::isCopySpeakerChecked() const
{
    return m_speaker->isChecked();
}

bool LogicalChannelPasteDialog::isMuteAfterPastingChecked() const
{
    return m_muteOn->isChecked();
}

// Collects the tags in the order of the table below. With only gain and delay ticked the result is
// GainTag, Delay192Tag, BypassDelayTag. With only the speaker box ticked it is empty, so an empty
// list does not mean that nothing was chosen.
Zan::TagList LogicalChannelPasteDialog::copiedTags() const
{
    const struct
    {
        const QCheckBox *box;
        Zan::TagList tags;
    } groups[] = {
        {m_eq, {Zan::BypassEqTag}},
        {m_gain, {Zan::GainTag}},
        {m_delay, {Zan::Delay192Tag, Zan::BypassDelayTag}},
        {m_nameColour, {Zan::NameTag, Zan::ColourTag}},
        {m_polarity, {Zan::PhaseInversionTag}},
        {m_input, {Zan::InputTypeTag}},
    };
    Zan::TagList tags;
    for (const auto &group : groups)
        if (group.box->isChecked())
            tags << group.tags;
    return tags;
}

// Answers are saved only on this path; Cancel goes straight to QDialog::reject and leaves the
// stored ones as they were. The base call comes last, as it closes the dialog.
void LogicalChannelPasteDialog::accept()
{
    const QVector<PasteBoxKey> keys = keyedBoxes(this);
    QSettings settings;
    settings.beginGroup(settingsGroup);
    for (const PasteBoxKey &entry : keys)
        settings.setValue(QLatin1String(entry.key), entry.box->isChecked());
    settings.endGroup();
    QDialog::accept();
}

// A key that was never stored counts as true, so on first use all boxes start ticked, the mute box
// included.
void LogicalChannelPasteDialog::initCheckboxesFromSettings()
{
    const QVector<PasteBoxKey> keys = keyedBoxes(this);
    QSettings settings;
    settings.beginGroup(settingsGroup);
    for (const PasteBoxKey &entry : keys)
        entry.box->setChecked(settings.value(QLatin1String(entry.key), true).toBool());
    settings.endGroup();
}

// Looks at the setting groups alone: ticking only "Mute after pasting" leaves Apply disabled,
// since there would be nothing to paste.
void LogicalChannelPasteDialog::updateButtonState()
{
    m_apply->setEnabled(std::any_of(m_settingBoxes.cbegin(), m_settingBoxes.cend(),
                                    [](const QCheckBox *box) { return box->isChecked(); }));
}

} // namespace KrelCon
