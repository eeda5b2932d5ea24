#pragma once

// A typed setting: its key, read back as its type or not at all. Settings are outside input (a hand-edited
// or damaged file): a value that is not one of the type reads as the fallback.

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

template <class T>
struct SettingItem
{
    const char *key;

    T read(const QSettings &settings, const T &fallback) const
    {
        const QVariant stored = settings.value(QLatin1String(key));
        return stored.isValid() ? convert(stored, fallback) : fallback;
    }
    void write(QSettings &settings, const T &value) const { settings.setValue(QLatin1String(key), value); }

private:
    static T convert(const QVariant &stored, const T &fallback);
};

template <>
inline int SettingItem<int>::convert(const QVariant &stored, const int &fallback)
{
    bool ok = false;
    const int value = stored.toInt(&ok);
    return ok ? value : fallback;
}

// INI files hold booleans as "true" and "false"; anything else is not one.
template <>
inline bool SettingItem<bool>::convert(const QVariant &stored, const bool &fallback)
{
    const QString text = stored.toString();
    if (text == QLatin1String("true"))
        return true;
    return text == QLatin1String("false") ? false : fallback;
}

template <>
inline QString SettingItem<QString>::convert(const QVariant &stored, const QString &)
{
    return stored.toString();
}

template <>
inline QByteArray SettingItem<QByteArray>::convert(const QVariant &stored, const QByteArray &)
{
    return stored.toByteArray();
}

// A list as INI files hold it; a single value is a list of one.
template <>
inline QStringList SettingItem<QStringList>::convert(const QVariant &stored, const QStringList &)
{
    return stored.toStringList();
}
