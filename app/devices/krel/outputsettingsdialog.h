#pragma once

// Which outputs play which logical channel of a preset: the output configuration over a working copy;
// only a consistent arrangement can be saved, and the result goes back through the provider.

#include "zan/preset/tiaddr.h"

#include <QDialog>
#include <QSize>
#include <QVector>

#include <memory>

class QPushButton;

namespace Qel {
class PresetProvider;
}
namespace Zan {
class XoverPresetInfoProvider;
}

namespace KrelCon {

class OutputConfigurationWidget;

// Unscaled.
constexpr QSize OutputSettingSize(650, 400);

class OutputSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    // The catalogue is used only here.
    OutputSettingsDialog(std::unique_ptr<Qel::PresetProvider> provider, const Zan::XoverPresetInfoProvider &catalogue,
                         const Zan::TIAddr &channel, QWidget *parent = nullptr);
    ~OutputSettingsDialog() override;

    void accept() override;
    // After accept: the channel's address in the saved preset; index -1 when it is not there (or before).
    Zan::TIAddr newAddress(const Zan::TIAddr &channel) const;

    OutputConfigurationWidget *configuration() const { return m_configuration; }
    QPushButton *saveButton() const { return m_save; }

public slots:
    void updateButtonStates();

private:
    std::unique_ptr<Qel::PresetProvider> m_provider;
    OutputConfigurationWidget *m_configuration;
    QPushButton *m_save;
    Zan::TIAddr m_channel;
    QVector<int> m_channelOrder;
};

} // namespace KrelCon
