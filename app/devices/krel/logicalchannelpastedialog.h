#pragma once

#include "zan/preset/treetags.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVector>

class QCheckBox;
class QLabel;
class QPushButton;

namespace KrelCon {

struct PasteBoxKey;

// Asks which groups of a logical channel's settings a paste or a channel preset file applies, and
// remembers the answers from one use to the next. The speaker preset group can be refused up front.
class LogicalChannelPasteDialog : public QDialog
{
    Q_OBJECT
public:
    enum SpeakerPresetState { Ok = 0, NotAvailable = 1, OutputsUnavailable = 2 };

    LogicalChannelPasteDialog(const QString &title, SpeakerPresetState state, QWidget *parent = nullptr);

    bool isCopyEqChecked() const;
    bool isCopySpeakerChecked() const;
    bool isMuteAfterPastingChecked() const;
    // The preset tags of the checked value groups; the EQ bands themselves and the speaker preset are
    // the caller's to copy.
    Zan::TagList copiedTags() const;

    void accept() override;

private:
    static QVector<PasteBoxKey> keyedBoxes(const LogicalChannelPasteDialog *dialog);
    void initCheckboxesFromSettings();
    void updateButtonState();

    QCheckBox *m_eq;
    QCheckBox *m_gain;
    QCheckBox *m_delay;
    QCheckBox *m_nameColour;
    QCheckBox *m_polarity;
    QCheckBox *m_speaker;
    QCheckBox *m_input;
    QCheckBox *m_muteOn;
    // The setting boxes, EQ to Input; the mute box is no setting group.
    QList<QCheckBox *> m_settingBoxes;
    QPushButton *m_apply;
    QLabel *m_warning;
};

} // namespace KrelCon
