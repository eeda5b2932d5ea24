#pragma once

#include "app/devices/cuscon/abstractcontrol.h"

namespace Zan {
class DeviceConfigRepo;
class DPreset;
} // namespace Zan

namespace ZanGui {
class EqGui;
class EqTableModel;
class FixedRelativeColumnSizeTableView;
} // namespace ZanGui

namespace CusConUI {

// A parametric EQ: a graphical EQ and a band table over a private controller-EQ preset, shown in the
// control's own tab.
class CtlEq : public AbstractControl
{
    Q_OBJECT

public:
    CtlEq(const Zan::DeviceConfigRepo *repo, int nBands, QWidget *parent);

    // A value without band list leaves the bands as they are.
    void setValue(const QVariant &value) override;
    std::vector<WidgetSpan> widgets() const override;
    void setEnabled(bool enabled) override;

    ZanGui::EqGui *eqGui() const { return m_eqGui; }
    ZanGui::FixedRelativeColumnSizeTableView *table() const { return m_table; }
    const Zan::DPreset *preset() const { return m_preset; }

public slots:
    void emitValueChange();

private:
    const Zan::DeviceConfigRepo *m_repo;
    Zan::DPreset *m_preset;
    ZanGui::EqTableModel *m_model;
    ZanGui::EqGui *m_eqGui;
    ZanGui::FixedRelativeColumnSizeTableView *m_table;
    bool m_updating = false;
};

} // namespace CusConUI
