/*
 * Checks which reports inputTypeErrorReports gives when the inputs, the outputs and the sources
 * offered by the device disagree. Each table row is written into a fresh preset with raw setters,
 * the offered sources go into a context attached to it, and the resulting list is compared as a
 * whole. The order of the reports and of the addresses within them therefore counts as much as
 * their number.
 */
#include "qel/preset/devinputtypechecks.h"

#include "qel/preset/developerpresets.h"
#include "support/settablepresetcontext.h"
#include "zan/common/dspenums.h"
#include "zan/preset/dpreset.h"

#include <gtest/gtest.h>

namespace {

using DeveloperPresets::resizeRaw;
using DeveloperPresets::setRaw;
using Zan::PresetErrorReport;
using Zan::TIAddr;

const char *const Available = "/context/available-inputs";

PresetErrorReport inconsistency(std::initializer_list<const char *> addresses)
{
    // The addresses keep the order given, which matters because reports are compared for equality.
    PresetErrorReport report{PresetErrorReport::Inconsistency, {}};
    for (const char *address : addresses)
        report.addresses << TIAddr::fromString(QString::fromLatin1(address));
    return report;
}

TEST(DevInputTypeChecks, ReportsSourcesThatDoNotFit)
{
    const struct
    {
        const char *name;
        QList<int> inputs;
        QList<int> outputs;
        QVariantList available;
        // Expected order is sources the device lacks, then inputs taken twice, inputs no output
        // needs, and outputs no input feeds. In the second case AES 1 on output 1 is not offered,
        // Analog 2 on input 1 is not needed, and AES 1 has no input: three reports, two of them
        // about the same output. In the sum case User 4 is missing; outputs 1 and 2 both need it,
        // yet only output 1 is named.
        QList<PresetErrorReport> expected;
    } cases[] = {
        {"two analog channels", {Zan::InputAnalog1, Zan::InputAnalog2}, {Zan::InputAnalog1, Zan::InputAnalog2},
         {Zan::InputAnalog1, Zan::InputAnalog2}, {}},
        {"output playing a source the device lacks",
         {Zan::InputAnalog1, Zan::InputAnalog2},
         {Zan::InputAnalog1, Zan::InputAes1},
         {Zan::InputAnalog1, Zan::InputAnalog2},
         {inconsistency({Available, "/device/output[1]/inputtype"}), inconsistency({"/device/input[1]/inputtype"}),
          inconsistency({"/device/output[1]/inputtype"})}},
        {"one source taken three times",
         {Zan::InputUser1, Zan::InputUser1, Zan::InputUser1},
         {Zan::InputUser1},
         {Zan::InputUser1},
         {inconsistency({"/device/input[1]"}), inconsistency({"/device/input[2]"})}},
        {"an output that is off needs no input",
         {Zan::InputAnalog1},
         {Zan::InputOff},
         {Zan::InputAnalog1, Zan::InputOff},
         {inconsistency({"/device/input[0]/inputtype"})}},
        {"a sum lacking one part, reported at the first output needing it",
         {Zan::InputUser3},
         {Zan::InputUser3, Zan::InputUserSum34, Zan::InputUser4},
         {Zan::InputUser3, Zan::InputUser4, Zan::InputUserSum34},
         {inconsistency({"/device/output[1]/inputtype"})}},
        {"sources no output needs and sources no input takes, in ascending type",
         {Zan::InputAes2, Zan::InputAnalog2},
         {Zan::InputAes1, Zan::InputAnalog1},
         {Zan::InputAes1, Zan::InputAnalog1},
         {inconsistency({"/device/input[1]/inputtype"}), inconsistency({"/device/input[0]/inputtype"}),
          inconsistency({"/device/output[1]/inputtype"}), inconsistency({"/device/output[0]/inputtype"})}},
        {"no source available",
         {Zan::InputAnalog1},
         {Zan::InputAnalog1, Zan::InputAnalog1},
         {},
         {inconsistency({Available, "/device/output[0]/inputtype"}),
          inconsistency({Available, "/device/output[1]/inputtype"})}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto preset = DeveloperPresets::preset(QStringLiteral("dsp.fax"), c.outputs.size());
        // The preset is created for a number of outputs only, so the inputs are sized here before
        // their types can be set.
        resizeRaw(preset.get(), QStringLiteral("/device"), QStringLiteral("input"), c.inputs.size());
        for (int k = 0; k < c.inputs.size(); ++k)
            setRaw(preset.get(), QStringLiteral("/device/input[%1]/inputtype").arg(k), c.inputs.at(k));
        for (int i = 0; i < c.outputs.size(); ++i)
            setRaw(preset.get(), QStringLiteral("/device/output[%1]/inputtype").arg(i), c.outputs.at(i));
        auto context = std::make_shared<SettablePresetContext>();
        // The last case sets an empty list, and then every output is reported as playing a source
        // that is not offered.
        context->setValue(TIAddr::fromString(QString::fromLatin1(Available)), c.available);
        preset->setContext(context);
        const QList<PresetErrorReport> reports = Qel::inputTypeErrorReports(preset.get());
        // The description prints the actual reports, since the addresses are what tells a wrong
        // result from the expected one.
        EXPECT_EQ(reports, c.expected) << DeveloperPresets::describe(reports);
    }
}

} // namespace
