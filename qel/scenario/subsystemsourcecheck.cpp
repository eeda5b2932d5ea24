/*
 * Finds the virtual matrix outputs whose systems draw on differing input classes and words one
 * warning about them. subsystemSourceWarnings runs the search itself and asks the caller's
 * function for a name only when something was found.
 */
#include "qel/scenario/subsystemsourcecheck.h"

#include <QCoreApplication>
#include <QHash>

namespace Qel {

QVector<int> mixedSourceSubsystems(const QVector<SubsystemSource> &systems)
{
    // Keeps the class of the first system met for each output and is not overwritten: classes a,
    // b, b on output 3 report 3 twice, a, b, a once.
    QHash<int, Kep::InputClass> firstClass;
    QVector<int> mixed;
    for (const SubsystemSource &system : systems) {
        const auto seen = firstClass.constFind(system.vmOutput);
        if (seen == firstClass.constEnd())
            firstClass.insert(system.vmOutput, system.inputClass);
        else if (*seen != system.inputClass)
            mixed << system.vmOutput;
    }
    return mixed;
}

DeviceObject::Warnings subsystemSourceWarnings(const QVector<SubsystemSource> &systems,
                                               const std::function<QString(int)> &nameForOutput)
{
    const QVector<int> mixed = mixedSourceSubsystems(systems);
    if (mixed.isEmpty())
        return {};
    QStringList names;
    for (int output : mixed)
        names << QStringLiteral("\"%1\"").arg(nameForOutput(output));
    const QString text = QCoreApplication::translate(
        "Qel::VirtualMatrixObject",
        "Subsystem(s) %1<br/>contain both analog and digital sources.<br/>Some functions won't work properly.");
    return {{Kep::WarningLevel::Warning, text.arg(names.join(QStringLiteral(", ")))}};
}

} // namespace Qel
