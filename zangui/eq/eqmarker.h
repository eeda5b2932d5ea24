#pragma once

#include "zan/common/dspenums.h"

#include <QIcon>
#include <QLabel>
#include <QPoint>

class EqGui;
class QAction;
class QActionGroup;

namespace ZanGui {
class ZanPalette;
}

// The draggable badge of one EQ band on the graphical EQ's canvas, with the band's type menu.
class EqMarker : public QLabel
{
    Q_OBJECT

public:
    EqMarker(int id, const ZanGui::ZanPalette &palette, EqGui *gui);

    int id() const { return m_id; }
    Zan::Eqtype type() const { return m_type; }
    void setType(Zan::Eqtype type);
    // Places the centre at the band's frequency and gain (a fixed height for pass and allpass bands).
    void setValue(double frequencyHz, double gainDb);
    void moveCentre(const QPoint &centre);
    QPoint relativeCentre() const;
    // Whole hertz.
    double freq() const;
    // 0.1 dB steps; the fixed gain of pass and allpass bands.
    double gain() const;

    bool isHovered() const { return m_hovered; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool on) { m_highlighted = on; }
    bool isMoving() const { return m_moving; }
    void startMoving();
    void finishMoving();
    void updatePixmap();
    void initActions();

    void setEqAction(QAction *action) { m_eqAction = action; }
    QAction *eqAction() const { return m_eqAction; }
    QActionGroup *typeActions() const { return m_typeActions; }

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int m_id;
    Zan::Eqtype m_type = Zan::EqAllpass6;
    bool m_hovered = false;
    bool m_highlighted = false;
    bool m_moving = false;
    EqGui *m_gui;
    QActionGroup *m_typeActions = nullptr;
    QAction *m_eqAction = nullptr;
    QIcon m_icon;
    const ZanGui::ZanPalette &m_palette;
};
