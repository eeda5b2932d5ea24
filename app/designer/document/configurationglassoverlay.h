#pragma once

#include "zan/binary/jov/configurationblockreason.h"

#include <QWidget>

class QLabel;
class QPushButton;

// The translucent panel over a page whose settings feed FIR generation while the preset's FIRs come
// from another algorithm version: it says why and offers to recompute. Hidden until block().
class ConfigurationGlassOverlay : public QWidget
{
    Q_OBJECT

public:
    explicit ConfigurationGlassOverlay(QWidget *parent);

    // Names the version in the message, raises the overlay and shows it.
    void block(Jov::ConfigurationBlockReason reason);

    QLabel *messageLabel() const { return m_label; }
    QPushButton *recomputeButton() const { return m_button; }

signals:
    void unblockedByUser();

private:
    QLabel *m_label;
    QPushButton *m_button;
};
