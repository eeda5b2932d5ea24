#pragma once

#include <QDir>
#include <QStringList>

#include <memory>
#include <vector>

namespace Zan {
class ExcitationSpectrum;
}

namespace Qel {

// The built-in test signals of the acoustic prediction; a scenario stores the id (the position in
// the list) of the one it uses. Read once at construction.
class ExcitationSpectrumRepo
{
public:
    // folder: the folder of the .spk files (the scenario passes its assets' "excitation_spectra").
    explicit ExcitationSpectrumRepo(const QString &folder);
    ~ExcitationSpectrumRepo();
    ExcitationSpectrumRepo(const ExcitationSpectrumRepo &) = delete;
    ExcitationSpectrumRepo &operator=(const ExcitationSpectrumRepo &) = delete;

    // Appends a spectrum read from the file of that name in the folder; a file that cannot be read
    // is logged as critical and leaves a null spectrum under the name.
    void add(const QString &name, const QString &fileName);

    std::vector<int> availableIds() const;
    const QStringList &names() const { return m_names; }
    // Null for an id outside the list (a damaged scenario can store one) or a spectrum not read.
    const Zan::ExcitationSpectrum *spectrum(int id) const;

private:
    QDir m_folder;
    QStringList m_names;
    std::vector<std::unique_ptr<Zan::ExcitationSpectrum>> m_spectra;
};

} // namespace Qel
