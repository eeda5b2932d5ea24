#pragma once

#include "qel/store/fieldspec.h"
#include "zan/sql/sqlsingeltontable.h"

#include <QDir>
#include <QStringList>

#include <memory>

namespace Zan {
class ExcitationSpectrum;
}

namespace Qel {

class ExcitationSpectrumRepo;

// The scenario's own settings: the single row of the table "scenario" (name, description, file
// version, air, excitation spectrum, display settings), with the built-in excitation spectra.
class Scenario : public Zan::SqlSingeltonTable
{
    Q_OBJECT

public:
    // assetDir: the folder whose "excitation_spectra" holds the spectrum files.
    Scenario(QSqlDatabase db, const QDir &assetDir, QObject *parent = nullptr);
    ~Scenario() override;

    // Rereads the basic columns; throws Zan::DbSelectFailed when the row is missing.
    void reload();

    // A setting in its type (ScenarioField, CommonField::Name); a null one reads as T's default value. A
    // column as text is the binders' path, through the table's own get().
    template <class T>
    T get(FieldKey<T> key) const
    {
        return fieldValueAs<T>(SqlSingeltonTable::get(QString(key)));
    }

    static QStringList basicColumns();
    // The columns a file of that version has, "id" first.
    static QStringList columnsForVersion(int fileVersion);

    const ExcitationSpectrumRepo &excitationSpectra() const { return *m_spectra; }
    // The spectrum the scenario stores; null (logged) when the stored id names none.
    const Zan::ExcitationSpectrum *excitationSpectrum() const;

signals:
    void reloaded();

private:
    std::unique_ptr<ExcitationSpectrumRepo> m_spectra;
};

} // namespace Qel
