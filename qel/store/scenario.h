#pragma once

#include "qel/store/commonfieldkeys.h"
#include "qel/store/fieldspec.h"
#include "qel/store/scenariofieldkeys.h"
#include "zan/sql/sqlsingeltontable.h"

#include <QDir>
#include <QStringList>

#include <memory>
#include <type_traits>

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

    // Writing a setting: the value must be of its type (a text to the temperature does not compile), and a
    // number outside the row's range is brought to its nearer end (fields()). False when the write failed.
    // These hide the table's untyped set() and setBatch().
    template <class T, class V>
    bool set(FieldKey<T> key, const V &value)
    {
        static_assert(fieldValueFits<T, V>(), "the value is not of the field's type");
        if constexpr (std::is_same_v<T, double>)
            return setChecked({{QString(key), QVariant(double(value))}});
        else
            return setChecked({{QString(key), QVariant(value)}});
    }
    // Two numbers in one statement: both or neither (an SPL range's ends).
    bool setBatch(FieldKey<double> firstKey, double first, FieldKey<double> secondKey, double second);
    // The binders' text path: a key as text with an untyped value, checked against the key's row as an
    // object's field is (checkFieldValue). A key the table lacks, or a value not of its row's type, is
    // refused with a warning and writes nothing.
    bool setText(const QString &key, const QVariant &value);

    // The settings' field table.
    static FieldTable fields();

    static QStringList basicColumns();
    // The columns a file of that version has, "id" first.
    static QStringList columnsForVersion(int fileVersion);

    const ExcitationSpectrumRepo &excitationSpectra() const { return *m_spectra; }
    // The spectrum the scenario stores; null (logged) when the stored id names none.
    const Zan::ExcitationSpectrum *excitationSpectrum() const;

signals:
    void reloaded();

private:
    // Each value held to its row; all are written in one statement, or none when one is refused.
    bool setChecked(QMap<QString, QVariant> values);

    std::unique_ptr<ExcitationSpectrumRepo> m_spectra;
};

} // namespace Qel
