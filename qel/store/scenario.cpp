#include "qel/store/scenario.h"

#include "qel/logging.h"
#include "qel/store/excitationspectrumrepo.h"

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
    return {QStringLiteral("file_version"),      QStringLiteral("name"),
            QStringLiteral("description"),       QStringLiteral("temperature"),
            QStringLiteral("coherent_threshold"), QStringLiteral("excitation_spectrum"),
            QStringLiteral("system_input_voltage"), QStringLiteral("listener_colour_index")};
}

QStringList Scenario::columnsForVersion(int fileVersion)
{
    // Columns added with a version, by the first version that has them.
    static const struct
    {
        int fromVersion;
        const char *columns[4];
    } added[] = {
        {10, {"spectrum_splrange_lo", "spectrum_splrange_hi", "mapping_splrange_lo", "mapping_splrange_hi"}},
        {13, {"humidity", "air_absorption", nullptr, nullptr}},
        {17, {"file_vendor_id", nullptr, nullptr, nullptr}},
    };
    QStringList columns = QStringList{QStringLiteral("id")} + basicColumns();
    for (const auto &step : added)
        if (fileVersion >= step.fromVersion)
            for (const char *column : step.columns)
                if (column)
                    columns << QLatin1String(column);
    return columns;
}

const Zan::ExcitationSpectrum *Scenario::excitationSpectrum() const
{
    const QVariant stored = get(QStringLiteral("excitation_spectrum"));
    const Zan::ExcitationSpectrum *spectrum = m_spectra->spectrum(stored.toInt());
    if (!spectrum)
        qCWarning(lcScenario) << "No excitation spectrum" << stored << "among the built-in ones";
    return spectrum;
}

} // namespace Qel
