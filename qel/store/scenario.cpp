#include "qel/store/scenario.h"

#include "qel/logging.h"
#include "qel/store/excitationspectrumrepo.h"
#include "qel/store/scenarioschema.h"
#include "qel/store/scenariofieldkeys.h"

namespace Qel {

Scenario::Scenario(QSqlDatabase db, const QDir &assetDir, QObject *parent)
    : Zan::SqlSingeltonTable(db, QStringLiteral("scenario"), parent)
    , m_spectra(std::make_unique<ExcitationSpectrumRepo>(assetDir.absoluteFilePath(QStringLiteral("excitation_spectra"))))
{
}

Scenario::~Scenario() = default;

void Scenario::reload()
{
    clearCache();
    cacheOrThrow(basicColumns());
    emit reloaded();
}

QStringList Scenario::basicColumns()
{
    return scenarioBasicColumns();
}

QStringList Scenario::columnsForVersion(int fileVersion)
{
    return scenarioColumnsForVersion(QStringLiteral("scenario"), fileVersion);
}

const Zan::ExcitationSpectrum *Scenario::excitationSpectrum() const
{
    const QString stored = get(ScenarioField::ExcitationSpectrum);
    const Zan::ExcitationSpectrum *spectrum = m_spectra->spectrum(stored.toInt());
    if (!spectrum)
        qCWarning(lcScenario) << "No excitation spectrum" << stored << "among the built-in ones";
    return spectrum;
}

} // namespace Qel
