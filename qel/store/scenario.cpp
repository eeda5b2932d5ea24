/*
 * Reads and writes the scenario's single settings row through the cached table it derives from.
 * The write paths by typed key, by pair and by text meet in setChecked(), which holds the values
 * to the field table before the base class writes them. The spectrum is looked up by the id stored
 * in that row.
 */
#include "qel/store/scenario.h"

#include "qel/logging.h"
#include "qel/store/excitationspectrumrepo.h"
#include "qel/store/scenarioschema.h"
#include "qel/store/scenariofieldkeys.h"
#include "qel/store/scenariofields.h"

namespace Qel {

Scenario::Scenario(QSqlDatabase db, const QDir &assetDir, QObject *parent)
    : Zan::SqlSingeltonTable(db, QStringLiteral("scenario"), parent)
    , m_spectra(std::make_unique<ExcitationSpectrumRepo>(assetDir.absoluteFilePath(QStringLiteral("excitation_spectra"))))
{
}

// Defaulted here because destroying the unique_ptr needs the complete ExcitationSpectrumRepo,
// which the header only declares.
Scenario::~Scenario() = default;

// The signal comes last: when the row is missing the exception passes through, and no listener is
// told of a reload.
void Scenario::reload()
{
    clearCache();
    cacheOrThrow(basicColumns());
    emit reloaded();
}

FieldTable Scenario::fields()
{
    return ScenarioFieldTable;
}

bool Scenario::setBatch(FieldKey<double> firstKey, double first, FieldKey<double> secondKey, double second)
{
    return setChecked({{QString(firstKey), first}, {QString(secondKey), second}});
}

bool Scenario::setText(const QString &key, const QVariant &value)
{
    return setChecked({{key, value}});
}

// Takes the map by value because the check may rewrite entries in place. The write waits until the
// loop has passed every entry, so one refused value leaves the others unwritten too.
bool Scenario::setChecked(QMap<QString, QVariant> values)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        const FieldSpec *field = fields().find(it.key());
        if (!field) {
            qCWarning(lcScenario) << "Refused" << it.value() << "for" << it.key() << "of the scenario: no such setting";
            return false;
        }
        // Kept for the warnings, since checkFieldValue() may change the entry: for a range of 0 to
        // 10, a given 12 is logged next to the 10 that replaces it.
        const QVariant given = it.value();
        switch (checkFieldValue(*field, it.value())) {
        case FieldValueCheck::Fits:
            break;
        case FieldValueCheck::Clamped:
            qCWarning(lcScenario) << "Clamped" << given << "to" << it.value() << "for" << it.key()
                                  << "of the scenario: outside" << field->minimum << "to" << field->maximum;
            break;
        case FieldValueCheck::Refused:
            qCWarning(lcScenario) << "Refused" << given << "for" << it.key() << "of the scenario: not of the field's type";
            return false;
        }
        // A flag is stored as the 0 or 1 the reader takes, whatever spelling it came in.
        if (field->type == FieldType::Bool && !it.value().isNull())
            it.value() = int(it.value().toBool());
    }
    return SqlSingeltonTable::setBatch(values);
}

QStringList Scenario::basicColumns()
{
    return scenarioBasicColumns();
}

QStringList Scenario::columnsForVersion(int fileVersion)
{
    return scenarioColumnsForVersion(QStringLiteral("scenario"), fileVersion);
}

// A stored text that is no number becomes 0 in toInt() and is looked up as id 0; the warning shows
// the text as stored.
const Zan::ExcitationSpectrum *Scenario::excitationSpectrum() const
{
    const QString stored = get(ScenarioField::ExcitationSpectrum);
    const Zan::ExcitationSpectrum *spectrum = m_spectra->spectrum(stored.toInt());
    if (!spectrum)
        qCWarning(lcScenario) << "No excitation spectrum" << stored << "among the built-in ones";
    return spectrum;
}

} // namespace Qel
