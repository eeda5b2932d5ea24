// The limiter panel, its peak and RMS groups and the threshold field.

#include "editorfixture.h"

#include "app/designer/editors/eqeditor.h"
#include "app/designer/editors/limitereditor.h"
#include "app/designer/editors/limiterthresholdcomponent.h"
#include "app/designer/editors/peaklimitereditor.h"
#include "app/designer/editors/rmslimitereditor.h"

#include "qel/preset/devamplifier.h"
#include "qel/preset/devoutputs.h"
#include "zan/preset/treetags.h"
#include "zangui/input/cautiousboxes.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalSpy>

namespace {

// Tests the limiter controls from the single threshold field up to the whole LimiterEditor panel.
// The enumerators serve both as index of the type selector and as the value stored in the preset.
// A panel test picks the device type first, because presets are built over the context that
// carries it, then builds the preset, creates the editor for one output, shows it and reloads it.
// From there it either edits a box and reads the preset, or writes the preset and reads the boxes.
// The editors must be shown, since isVisible() is false for children of a hidden window.
enum LimiterType { Simple = 0, TwoBand = 1, Custom = 2, Off = 3 };

TEST(LimiterThresholdComponent, ShowsVoltageAndLevelAndMarksTooMuchPower)
{
    const struct
    {
        int mode;
        double volts;
        const char *suffix;
    } cases[] = {{LimiterThresholdComponent::RmsDisplay, 89.4, " V (RMS)"}, {LimiterThresholdComponent::PeakDisplay, 126.5, " V (Peak)"}};
    // 1000 W into 8 ohms is sqrt(1000 * 8) = 89.4 V RMS, and times sqrt(2) 126.5 V peak. The level
    // comes from the RMS voltage in both modes: 20 * log10(89.44 / 0.7746) = 41.2 dBu.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.suffix);
        LimiterThresholdComponent threshold;
        threshold.setVoltageDisplayMode(c.mode);
        threshold.updateVoltBox();
        threshold.setRange(1, 65000);
        threshold.setImpedance(8);
        threshold.setValue(1000);
        EXPECT_EQ(threshold.voltBox()->text(), QString::number(c.volts, 'f', 1) + QString::fromLatin1(c.suffix));
        EXPECT_EQ(threshold.dbuBox()->text(), QStringLiteral("41.2 dBu"));
    }

    LimiterThresholdComponent threshold;
    threshold.setRange(1, 65000);
    threshold.setImpedance(8);
    // Attached after the range and impedance are set, so that only the calls to setValue() are
    // counted.
    QSignalSpy emitted(&threshold, &ZanGui::AbstractPresetValueEditor::valueChanged);
    threshold.setValue(500);
    ASSERT_EQ(emitted.count(), 1);
    EXPECT_DOUBLE_EQ(emitted.at(0).at(0).toDouble(), 500);
    threshold.setValue(500);
    EXPECT_EQ(emitted.count(), 1) << "the same value emits nothing";

    // This maximum is separate from setRange(): 501 W lies well inside 1 to 65000 and is still
    // marked.
    threshold.setRecommendedMaximum(500);
    EXPECT_FALSE(threshold.wattBox()->property("isRangeViolated").toBool()) << "equal is allowed";
    EXPECT_TRUE(threshold.wattBox()->toolTip().isEmpty());
    threshold.setValue(501);
    EXPECT_TRUE(threshold.wattBox()->property("isRangeViolated").toBool());
    EXPECT_EQ(threshold.wattBox()->toolTip(), QStringLiteral("value exceeds maximum power"));

    // Another impedance: new voltage and level, no edit, the marking kept.
    emitted.clear();
    const QString before = threshold.voltBox()->text();
    // The power stays at 501 W while the voltage falls from sqrt(501 * 8) = 63.3 V to sqrt(501 *
    // 4) = 44.8 V.
    threshold.setImpedance(4);
    EXPECT_NE(threshold.voltBox()->text(), before);
    EXPECT_EQ(emitted.count(), 0);
    EXPECT_TRUE(threshold.wattBox()->property("isRangeViolated").toBool());
    // Zero ohms means zero volts, whose logarithm has no finite value; the field shows a fixed
    // floor instead.
    threshold.setImpedance(0);
    EXPECT_EQ(threshold.dbuBox()->text(), QStringLiteral("-99.0 dBu"));
}

class LimiterTest : public EditorTest
{
protected:
    // The first device type whose characteristic is of that kind, for outputs.size() real outputs.
    static Zan::DeviceTypeId findType(bool wantUserAmp, bool wantConverterOnly)
    {
        // Ids are searched by property, so the tests need not name a model. The search starts at 1
        // because 0 is the result for "none found", which the callers assert against.
        for (int dti = 1; dti < 400; ++dti) {
            const Zan::AmplifierCharacteristic c{Zan::DeviceTypeId(quint16(dti))};
            // A characteristic without any outputs counts as converter only.
            const bool converterOnly = c.nOutputs() == 0;
            if (converterOnly != wantConverterOnly)
                continue;
            // For a converter the wantUserAmp argument has no effect. Otherwise at least four
            // outputs are required, enough for each output of the four-way preset.
            if (wantConverterOnly || (c.isUserAmp() == wantUserAmp && c.nOutputs() >= 4))
                return Zan::DeviceTypeId(dti);
        }
        return Zan::DeviceTypeId(0);
    }
    static Zan::TIAddr limiterType(int out = 0) { return output(out).child(Zan::LimiterTypeTag); }

    // Left empty by the fixture, because a test may have to change the device type before it
    // builds the preset. As a member of the derived class it is destroyed before the repo and the
    // context.
    std::unique_ptr<Zan::DPreset> preset;
};

TEST_F(LimiterTest, BandFamiliesShowFourGroupsSingleFamiliesTwo)
{
    preset = jovFourWay();
    LimiterEditor bands(characteristic.get(), preset.get(), 1);
    bands.show();
    bands.reload();
    // Child 0 of a band limiter belongs to the LF group and child 1 to the HF group, for peak and
    // RMS alike.
    EXPECT_EQ(bands.peakLFGroup()->addr(), output(1).child(Zan::BandPeakLimiterTag, 0));
    EXPECT_EQ(bands.peakHFGroup()->addr(), output(1).child(Zan::BandPeakLimiterTag, 1));
    EXPECT_EQ(bands.rmsLFGroup()->addr(), output(1).child(Zan::BandRmsLimiterTag, 0));
    EXPECT_EQ(bands.rmsHFGroup()->addr(), output(1).child(Zan::BandRmsLimiterTag, 1));

    // Changes the characteristic in place, so the pointer that the first editor still holds stays
    // valid.
    setDeviceType(Zan::DeviceTypeId(134));
    auto single = kt5();
    LimiterEditor editor(characteristic.get(), single.get(), 0);
    editor.show();
    editor.reload();
    // A family with single limiters uses other tags and puts its only limiter into the LF groups;
    // the HF groups have nothing to show.
    EXPECT_EQ(editor.peakLFGroup()->addr(), output(0).child(Zan::PeakLimiterTag, 0));
    EXPECT_EQ(editor.rmsLFGroup()->addr(), output(0).child(Zan::RmsLimiterTag, 0));
    EXPECT_FALSE(editor.peakHFGroup()->isVisible());
    EXPECT_FALSE(editor.rmsHFGroup()->isVisible());
    // Only the threshold: no "inactive" label, no band cutoff.
    PeakLimiterEditor *peak = editor.peakLFGroup();
    EXPECT_TRUE(peak->isVisible());
    EXPECT_TRUE(peak->thresholdBox()->isVisible());
    EXPECT_FALSE(peak->inactiveLabel()->isVisible());
    EXPECT_FALSE(peak->eqFrequencyBox()->isVisible());
    EXPECT_FALSE(peak->lookaheadBox()->isVisible());
    EXPECT_FALSE(peak->holdTimeBox()->isVisible());
    EXPECT_FALSE(editor.limiterTypeSelector()->isEnabled()) << "no limiter-type in this family";
}

TEST_F(LimiterTest, GroupStatesFollowTheLimiterType)
{
    preset = jovFourWay();
    // All four limiters start active, so that what the loop finds hidden is due to the limiter
    // type and not to an inactive group.
    for (int band = 0; band < 2; ++band) {
        preset->writeValue(output(0).child(Zan::BandPeakLimiterTag, band).child(Zan::ActiveTag), true, false);
        preset->writeValue(output(0).child(Zan::BandRmsLimiterTag, band).child(Zan::ActiveTag), true, false);
    }
    LimiterEditor editor(characteristic.get(), preset.get(), 0);
    editor.show();
    editor.reload();
    const struct
    {
        LimiterType type;
        bool band1Shown;
        bool checkable;
        // A null title means the group is hidden for that type, and its title is not compared.
        const char *peakLFTitle;
        const char *rmsHFTitle;
    } cases[] = {
        {Simple, false, false, "Peak", nullptr},
        {TwoBand, true, false, "Peak (LF Limiter Band)", "RMS (HF Limiter Band)"},
        {Custom, true, true, "Peak (Band 1)", "RMS (Band 2)"},
        {Off, false, false, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        // One editor passes through all types in turn, so each case also checks that nothing
        // remains from the one before. Setting the selector must write the preset as well as
        // rearrange the groups.
        editor.limiterTypeSelector()->setCurrentIndex(c.type);
        EXPECT_EQ(preset->readValue(limiterType()).toInt(), int(c.type));
        const bool band0Shown = c.type != Off;
        // The casts to the common base let the peak and RMS editors share one initializer list.
        for (LimiterGroupEditor *group : {static_cast<LimiterGroupEditor *>(editor.peakLFGroup()),
                                          static_cast<LimiterGroupEditor *>(editor.rmsLFGroup())}) {
            EXPECT_EQ(group->isVisible(), band0Shown) << group->objectName().toStdString();
            // Whether a group can be checked is compared only while it is shown.
            if (band0Shown) {
                EXPECT_EQ(group->isCheckable(), c.checkable);
            }
        }
        for (LimiterGroupEditor *group : {static_cast<LimiterGroupEditor *>(editor.peakHFGroup()),
                                          static_cast<LimiterGroupEditor *>(editor.rmsHFGroup())}) {
            EXPECT_EQ(group->isVisible(), c.band1Shown) << group->objectName().toStdString();
            if (c.band1Shown) {
                EXPECT_EQ(group->isCheckable(), c.checkable);
            }
        }
        if (c.peakLFTitle) {
            EXPECT_EQ(editor.peakLFGroup()->title(), QString::fromLatin1(c.peakLFTitle));
        }
        if (c.rmsHFTitle) {
            EXPECT_EQ(editor.rmsHFGroup()->title(), QString::fromLatin1(c.rmsHFTitle));
        }
        // The band cutoff fields and the side-chain table never show together.
        PeakLimiterEditor *peak = editor.peakLFGroup();
        EXPECT_FALSE(peak->eqFrequencyBox()->isVisible() && peak->eqEditor()->isVisible());
        EXPECT_EQ(peak->eqEditor()->isVisible(), c.type == Custom);
        EXPECT_EQ(editor.userControllableBox()->isVisible(), c.type == Simple);
        // Needs both the Custom type and a device that isJovHardware() accepts; 150 is the type
        // the fixture sets.
        EXPECT_EQ(editor.compatWarning()->isVisible(), c.type == Custom && Qel::DCRUniversal::isJovHardware(Zan::DeviceTypeId(150)));
    }

    // In "Custom" a group switched off shows only "inactive", and comes back whole.
    editor.limiterTypeSelector()->setCurrentIndex(Custom);
    RmsLimiterEditor *rms = editor.rmsHFGroup();
    // Unchecking writes the active flag of this one limiter, band 1 of the RMS pair, and the
    // preset value is what the next line reads.
    rms->setChecked(false);
    EXPECT_FALSE(preset->readValue(output(0).child(Zan::BandRmsLimiterTag, 1).child(Zan::ActiveTag)).toBool());
    EXPECT_TRUE(rms->inactiveLabel()->isVisible());
    EXPECT_FALSE(rms->mainWidget()->isVisible());
    EXPECT_FALSE(rms->eqEditor()->isVisible());
    rms->setChecked(true);
    EXPECT_FALSE(rms->inactiveLabel()->isVisible());
    EXPECT_TRUE(rms->mainWidget()->isVisible());
    EXPECT_TRUE(rms->eqEditor()->isVisible());
}

TEST_F(LimiterTest, TheModulesPresetTypeHidesLookaheadAttackAndRelease)
{
    preset = jovFourWay();
    // The hidden fields depend on this preset type, so the test states it as a precondition.
    ASSERT_EQ(preset->presetTypeId(), 6500);
    preset->writeValue(limiterType(), TwoBand, false);
    // The group editor is used here without the surrounding panel, so the test itself has to bind
    // it: init() gives it the preset and setAddr() the limiter.
    PeakLimiterEditor peak;
    peak.show();
    peak.init(preset.get());
    peak.setAddr(output(0).child(Zan::BandPeakLimiterTag, 0));
    EXPECT_FALSE(peak.lookaheadBox()->isVisible());
    EXPECT_FALSE(peak.attackBox()->isVisible());
    EXPECT_FALSE(peak.releaseBox()->isVisible());
    EXPECT_TRUE(peak.thresholdBox()->isVisible());

    // Another family with these items: lookahead fixes the attack without hiding it.
    auto bxtr = build(Qel::DefaultPresetRepo::Bxtr);
    const Zan::TIAddr limiter = output(0).child(Zan::BandPeakLimiterTag, 0);
    // Set before the editor is bound, so that the group is not in its inactive state when the
    // fields are checked.
    bxtr->writeValue(limiter.child(Zan::ActiveTag), true, false);
    bxtr->writeValue(limiterType(), TwoBand, false);
    PeakLimiterEditor other;
    other.show();
    other.init(bxtr.get());
    other.setAddr(limiter);
    EXPECT_TRUE(other.lookaheadBox()->isVisible());
    EXPECT_TRUE(other.releaseBox()->isVisible());
    EXPECT_FALSE(other.holdTimeBox()->isVisible()) << "no hold-time in this family";
    // Written to the preset after binding: the editor has to react to the change by itself,
    // without another setAddr().
    bxtr->writeValue(limiter.child(Zan::LookaheadTag), true, false);
    EXPECT_TRUE(other.attackBox()->isVisible());
    EXPECT_FALSE(other.attackBox()->isEnabled());
    bxtr->writeValue(limiter.child(Zan::LookaheadTag), false, false);
    EXPECT_TRUE(other.attackBox()->isEnabled());

    // An address the preset lacks unbinds.
    ASSERT_FALSE(bxtr->hasAddress(output(6)));
    // Going from a valid address to a missing one must drop the old connection, or the fields
    // would still be tied to the limiter of output 0.
    other.setAddr(output(6).child(Zan::BandPeakLimiterTag, 0));
    EXPECT_EQ(other.connector(), nullptr);
}

TEST_F(LimiterTest, ARealAmplifiersPowerFollowsTheImpedance)
{
    const Zan::DeviceTypeId real = findType(false, false);
    ASSERT_NE(real, Zan::DeviceTypeId());
    setDeviceType(real);
    preset = jovFourWay();
    LimiterEditor editor(characteristic.get(), preset.get(), 1);
    editor.show();
    editor.reload();
    ASSERT_TRUE(editor.isReady());
    // Both values of a real amplifier come from its characteristic, so the user may read but not
    // edit them.
    EXPECT_TRUE(editor.amplifierGainBox()->isReadOnly());
    EXPECT_TRUE(editor.maximumPowerBox()->isReadOnly());
    // power() expects the position among the real outputs, which need not equal the output's index
    // in the preset.
    const int position = Qel::Dev::realOutputPosition(preset.get(), output(1));
    for (double ohms : {4.0, 8.0, 16.0}) {
        SCOPED_TRACE(ohms);
        // One edit has to travel a whole chain: from the box to the stored impedance, to the
        // maximum power, to its box and to the recommended maximum of the threshold fields.
        editor.impedanceBox()->setValue(ohms);
        EXPECT_DOUBLE_EQ(preset->readValue(output(1).child(Zan::ImpedanceTag)).toDouble(), ohms);
        const double watts = characteristic->power(position, ohms);
        // Half a watt of tolerance covers the rounding: 612.3 W stored as 612 is 0.3 off.
        EXPECT_NEAR(preset->readValue(output(1).child(Zan::MaxWTag)).toDouble(), watts, 0.5) << "stored in whole watts";
        EXPECT_NEAR(editor.maximumPowerBox()->value(), watts, 0.5);
        // Recommended maximum reached: exactly the power is not marked, one watt more is.
        QDoubleSpinBox *watt = editor.peakHFGroup()->thresholdBox()->wattBox();
        // With 612.3 W, a threshold of 612 stays unmarked and 613 is marked.
        watt->setValue(std::floor(watts));
        EXPECT_FALSE(watt->property("isRangeViolated").toBool());
        watt->setValue(std::floor(watts) + 1);
        EXPECT_TRUE(watt->property("isRangeViolated").toBool());
    }

    // A change of extgain from elsewhere reaches both gain boxes.
    const double total = editor.totalGainBox()->value();
    preset->writeValue(output(1).child(Zan::ExtGainTag), preset->readValue(output(1).child(Zan::ExtGainTag)).toDouble() + 1, false);
    EXPECT_NEAR(editor.totalGainBox()->value(), total + 1, 0.05);
    EXPECT_NEAR(editor.amplifierGainBox()->value(), preset->readValue(output(1).child(Zan::ExtGainTag)).toDouble(), 0.05);
}

TEST_F(LimiterTest, AUserAmplifiersGainAndPowerAreTheUsersEntries)
{
    const Zan::DeviceTypeId user = findType(true, false);
    ASSERT_NE(user, Zan::DeviceTypeId());
    setDeviceType(user);
    preset = jovFourWay();
    LimiterEditor editor(characteristic.get(), preset.get(), 0);
    editor.show();
    editor.reload();
    ASSERT_TRUE(editor.isReady());
    EXPECT_FALSE(editor.amplifierGainBox()->isReadOnly());
    EXPECT_FALSE(editor.maximumPowerBox()->isReadOnly());
    const double maxw = preset->readValue(output(0).child(Zan::MaxWTag)).toDouble();
    // Picks whichever of 4 and 8 is not shown yet: a spin box set to its current value signals no
    // change, and the check would then prove nothing.
    editor.impedanceBox()->setValue(editor.impedanceBox()->value() == 4 ? 8 : 4);
    EXPECT_DOUBLE_EQ(preset->readValue(output(0).child(Zan::MaxWTag)).toDouble(), maxw) << "the impedance leaves the power";
    editor.maximumPowerBox()->setValue(640);
    EXPECT_DOUBLE_EQ(preset->readValue(output(0).child(Zan::MaxWTag)).toDouble(), 640);
    QDoubleSpinBox *watt = editor.rmsLFGroup()->thresholdBox()->wattBox();
    // One watt above the 640 just entered, which shows that the user's own entry has become the
    // recommended maximum.
    watt->setValue(641);
    EXPECT_TRUE(watt->property("isRangeViolated").toBool());
    // The gain typed in is stored as the external gain itself, without conversion.
    editor.amplifierGainBox()->setValue(26);
    EXPECT_DOUBLE_EQ(preset->readValue(output(0).child(Zan::ExtGainTag)).toDouble(), 26);
}

TEST_F(LimiterTest, AConverterOnlyCharacteristicWritesTheDacLevel)
{
    // The first argument is ignored in this combination; the result is the first id without
    // outputs.
    const Zan::DeviceTypeId converter = findType(true, true);
    ASSERT_NE(converter, Zan::DeviceTypeId());
    setDeviceType(converter);
    preset = jovFourWay();
    LimiterEditor editor(characteristic.get(), preset.get(), 0);
    editor.show();
    editor.reload();
    ASSERT_TRUE(editor.isReady());
    EXPECT_FALSE(editor.dacOutBox()->isReadOnly());
    editor.dacOutBox()->setValue(12);
    const double maxv = preset->readValue(output(0).child(Zan::MaxVTag)).toDouble();
    // 0 dBu is 0.7746 V, so 12 dBu is 3.981 * 0.7746 = 3.084 V. The stored voltage is that value
    // divided by the correction of the characteristic.
    EXPECT_NEAR(maxv, std::pow(10, 12 / 20.0) * 0.7746 / characteristic->maxVCorrection(), 0.01);
    // The box has to agree with the level computed back from the stored voltage, so this covers
    // the way from the preset to the display.
    EXPECT_NEAR(editor.dacOutBox()->value(), Qel::Dev::readDacOut_dBu(preset.get(), output(0)), 0.01);
    EXPECT_NEAR(editor.totalGainBox()->value(), Qel::Dev::totalGain_dB(preset.get(), output(0)), 0.05);
}

TEST_F(LimiterTest, TheControllerWarningNeedsAConfigurableLimiterOnAPlainOutput)
{
    preset = jovFourWay();
    LimiterEditor editor(characteristic.get(), preset.get(), 0);
    editor.show();
    editor.reload();
    const struct
    {
        // The warning needs both conditions: the first case meets them, and each of the others
        // breaks exactly one.
        bool configurable, special, warning;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const auto &c : cases) {
        // In this order: a plain output also drops "limiter-configurable" by the designer's rules.
        preset->writeValue(output(0).child(Zan::IsSpecialTag), c.special, false);
        preset->writeValue(output(0).child(Zan::LimiterConfigurableTag), c.configurable, false);
        EXPECT_EQ(editor.controllerWarning()->isVisible(), c.warning) << c.configurable << c.special;
    }
    editor.limiterTypeSelector()->setCurrentIndex(TwoBand);
    // The last case left the output not configurable, so both flags are written again after the
    // type has changed.
    preset->writeValue(output(0).child(Zan::IsSpecialTag), false, false);
    preset->writeValue(output(0).child(Zan::LimiterConfigurableTag), true, false);
    EXPECT_TRUE(editor.controllerWarning()->isVisible()) << "whatever the limiter type";
}

TEST_F(LimiterTest, AnOutputWithoutGainIsNotReadyAndNothingThrows)
{
    preset = jovFourWay();
    {
        // The control: the same preset is ready while complete, so the later result is due to the
        // removed items. The inner scope destroys this editor before the tree is changed under it.
        LimiterEditor intact(characteristic.get(), preset.get(), 0);
        ASSERT_TRUE(intact.isReady());
    }
    // Past the description's minimum, as a preset from elsewhere may come.
    Zan::TreeItem *out = preset->itemForAddress(output(0));
    for (const QString &tag : {Zan::ExtGainTag, Zan::MaxWTag}) {
        Zan::TreeItem *item = out->child(tag, 0);
        // Detached first, so that the parent no longer refers to the item when it is deleted.
        item->detachFromTree();
        delete item;
    }
    ASSERT_FALSE(preset->hasAddress(output(0).child(Zan::ExtGainTag)));
    LimiterEditor editor(characteristic.get(), preset.get(), 0);
    editor.show();
    // Remembered so that the edit further down, 4 ohms higher, is a real change and does reach the
    // handler.
    const double shownImpedance = editor.impedanceBox()->value();
    EXPECT_NO_THROW(editor.reload());
    EXPECT_FALSE(editor.isReady());
    // Rows whose value comes from a removed item disappear; the impedance is still in the preset,
    // so its row stays.
    for (const QWidget *row : {static_cast<const QWidget *>(editor.amplifierGainBox()), static_cast<const QWidget *>(editor.amplifierGainLabel()),
                               static_cast<const QWidget *>(editor.totalGainBox()), static_cast<const QWidget *>(editor.maximumPowerBox()),
                               static_cast<const QWidget *>(editor.maximumPowerLabel())})
        EXPECT_FALSE(row->isVisible()) << row->objectName().toStdString();
    EXPECT_TRUE(editor.impedanceBox()->isVisible());
    // From here each route into the editor is tried without gain and power: a device change, a
    // write to the preset and edits in three boxes, hidden ones included.
    EXPECT_NO_THROW(editor.onDeviceTypeChange());
    EXPECT_NO_THROW(preset->writeValue(output(0).child(Zan::MaxVTag), 2.0, false));
    EXPECT_NO_THROW(editor.impedanceBox()->setValue(shownImpedance + 4));
    EXPECT_NO_THROW(editor.dacOutBox()->setValue(3));
    EXPECT_NO_THROW(editor.amplifierGainBox()->setValue(3));
    // The edits above must not bring the missing items back into the preset.
    EXPECT_FALSE(preset->hasAddress(output(0).child(Zan::MaxWTag)));
    EXPECT_FALSE(preset->hasAddress(output(0).child(Zan::ExtGainTag)));

    // A virtual or missing output is not ready either.
    LimiterEditor beyond(characteristic.get(), preset.get(), 5);
    EXPECT_FALSE(beyond.isReady());
}

} // namespace
