#pragma once

#include "zan/common/dspenums.h"

#include <QIcon>
#include <QLabel>
#include <QPoint>

#include <qwt_scale_map.h>

#include <functional>

class QAction;
class QActionGroup;

namespace ZanGui {

class ZanPalette;

// The draggable badge of one EQ band on a plot's canvas, with the band's type menu. It reports what
// the user did through its signals and knows the plot only through the canvas's scale maps.
class EqMarker : public QLabel
{
    Q_OBJECT

public:
    // The canvas's frequency (x) and gain (y) scale maps as they stand when asked: axes rescale and
    // the gain may move to another axis.
    struct ScaleMaps {
        std::function<QwtScaleMap()> frequency;
        std::function<QwtScaleMap()> gain;
    };

    EqMarker(int id, const ZanPalette &palette, QWidget *canvas, ScaleMaps maps);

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

signals:
    // The user picked a type in the marker's menu.
    void typeChosen(int id, Zan::Eqtype type);
    // The mouse entered or left the marker.
    void hoverChanged(bool hovered);
    // The marker's menu is about to be built; its actions should be brought up to date now.
    void menuRequested();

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
    ScaleMaps m_maps;
    QActionGroup *m_typeActions = nullptr;
    QAction *m_eqAction = nullptr;
    QIcon m_icon;
    const ZanGui::ZanPalette &m_palette;
};

} // namespace ZanGui
