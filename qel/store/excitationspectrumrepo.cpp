/*
 * Loads five fixed test signals at construction and hands them out by position. Names and spectra
 * grow together in add(), so one id serves both lists, and a failed read leaves a null slot
 * instead of shifting later ids.
 */
#include "qel/store/excitationspectrumrepo.h"

#include "qel/logging.h"
#include "zan/acoustics/excitationspectrum.h"
#include "zan/measurement/measurementerrors.h"
#include "zan/measurement/spkreader.h"

#include <QFile>

#include <sstream>

namespace Qel {

ExcitationSpectrumRepo::ExcitationSpectrumRepo(const QString &folder) : m_folder(folder)
{
    // The order sets the ids that scenarios store: Pink Noise, added fifth, is 4. Reordering would
    // make stored ids select other signals.
    add(QStringLiteral("EIA 426b"), QStringLiteral("eia-426b-6s-48khz.spk"));
    add(QStringLiteral("IEC 268-1 progr"), QStringLiteral("iec268-1-48khz.spk"));
    add(QStringLiteral("IEC 268-16 female"), QStringLiteral("spw60268-48khz.spk"));
    add(QStringLiteral("IEC 268-16 male"), QStringLiteral("spm60286-48khz.spk"));
    add(QStringLiteral("Pink Noise"), QStringLiteral("noi18pnk-48khz-ls20hz.spk"));
}

// Defined here because unique_ptr needs the complete ExcitationSpectrum to delete it.
ExcitationSpectrumRepo::~ExcitationSpectrumRepo() = default;

void ExcitationSpectrumRepo::add(const QString &name, const QString &fileName)
{
    m_names.append(name);
    std::unique_ptr<Zan::ExcitationSpectrum> read;
    QFile file(m_folder.filePath(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        qCCritical(lcScenario) << "Failed reading SPK for Excitation Spectrum" << file.fileName();
    } else {
        const QByteArray bytes = file.readAll();
        try {
            read = std::make_unique<Zan::ExcitationSpectrum>(
                Zan::SpkReader(std::make_unique<std::istringstream>(bytes.toStdString())));
        } catch (const Zan::SpkReadError &e) {
            qCCritical(lcScenario) << "Failed reading SPK for Excitation Spectrum" << file.fileName() << e.what();
        }
    }
    m_spectra.push_back(std::move(read));
}

std::vector<int> ExcitationSpectrumRepo::availableIds() const
{
    // Includes ids whose file could not be read; spectrum() answers null for those.
    return {0, 1, 2, 3, 4};
}

const Zan::ExcitationSpectrum *ExcitationSpectrumRepo::spectrum(int id) const
{
    // Tested before the cast, which would turn -1 into a huge index.
    if (id < 0 || id >= int(m_spectra.size()))
        return nullptr;
    return m_spectra[size_t(id)].get();
}

} // namespace Qel
