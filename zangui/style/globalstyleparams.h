/*
 * Holds the look of the program in a single hidden widget, created by the first instance() call.
 * init() gives it the style sheet, whose polishing writes the properties through the setters, and
 * then the icon provider. Drawing code reads the values through the getters or asks for colours,
 * pens and colour maps derived from them. Icons come from the provider on first request and are
 * then served from two caches. Properties the style sheet leaves out keep the defaults of their
 * members, which also serve widgets used before init().
 */
#pragma once

#include "zan/common/iconcolourscheme.h"

#include <QBrush>
#include <QColor>
#include <QHash>
#include <QIcon>
#include <QPair>
#include <QPen>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>
#include <utility>

// Declared only, which keeps Qwt's header out of this one; code that deletes a map from
// buildMappingColorMap() has to include it.
class QwtLinearColorMap;

namespace ZanGui {

// The one style object of the program: colours, pens, brushes, a few metrics and cached themed icons.
// A hidden widget, so that the application style sheet fills its properties through "qproperty-"
// entries under the selector ZanGui--GlobalStyleParams and the colour scheme lives in the style files only.
class GlobalStyleParams : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor linkIndicatorInSync READ linkIndicatorInSync WRITE setLinkIndicatorInSync)
    Q_PROPERTY(QColor linkIndicatorSyncing READ linkIndicatorSyncing WRITE setLinkIndicatorSyncing)
    Q_PROPERTY(QColor linkIndicatorOutOfSync READ linkIndicatorOutOfSync WRITE setLinkIndicatorOutOfSync)
    Q_PROPERTY(QColor meterLevelLow READ meterLevelLow WRITE setMeterLevelLow)
    Q_PROPERTY(QColor meterLevelMid READ meterLevelMid WRITE setMeterLevelMid)
    Q_PROPERTY(QColor meterLevelLimit READ meterLevelLimit WRITE setMeterLevelLimit)
    Q_PROPERTY(QColor meterLevelMuteLow READ meterLevelMuteLow WRITE setMeterLevelMuteLow)
    Q_PROPERTY(QColor meterLevelMuteMid READ meterLevelMuteMid WRITE setMeterLevelMuteMid)
    Q_PROPERTY(QColor meterLevelMuteLimit READ meterLevelMuteLimit WRITE setMeterLevelMuteLimit)
    Q_PROPERTY(QColor meterLevelLimiterLow READ meterLevelLimiterLow WRITE setMeterLevelLimiterLow)
    Q_PROPERTY(QColor meterLevelLimiterMid READ meterLevelLimiterMid WRITE setMeterLevelLimiterMid)
    Q_PROPERTY(QColor meterBackground READ meterBackground WRITE setMeterBackground)
    Q_PROPERTY(double meterLevelColourSection READ meterLevelColourSection WRITE setMeterLevelColourSection)
    Q_PROPERTY(QColor semiAlertFontColor READ semiAlertFontColor WRITE setSemiAlertFontColor)
    Q_PROPERTY(QColor alertFontColor READ alertFontColor WRITE setAlertFontColor)
    Q_PROPERTY(QColor tableFontColourWeak READ tableFontColourWeak WRITE setTableFontColourWeak)
    Q_PROPERTY(QColor linkFontColor READ linkFontColor WRITE setLinkFontColor)
    Q_PROPERTY(QColor placeholderFontColor READ placeholderFontColor WRITE setPlaceholderFontColor)
    Q_PROPERTY(QColor delayAlignColourReference READ delayAlignColourReference WRITE setDelayAlignColourReference)
    Q_PROPERTY(QColor delayAlignColourIrrelevant READ delayAlignColourIrrelevant WRITE setDelayAlignColourIrrelevant)
    Q_PROPERTY(QColor delayAlignColourContributing READ delayAlignColourContributing WRITE setDelayAlignColourContributing)
    Q_PROPERTY(QColor delayAlignColourIncorrect READ delayAlignColourIncorrect WRITE setDelayAlignColourIncorrect)
    Q_PROPERTY(QColor eqTableHoverBorder READ eqTableHoverBorder WRITE setEqTableHoverBorder)
    Q_PROPERTY(int eqTableIconSize READ eqTableIconSize WRITE setEqTableIconSize)
    Q_PROPERTY(QColor listenerObjectBorder READ listenerObjectBorder WRITE setListenerObjectBorder)
    Q_PROPERTY(QColor listenerObjectBorderActive READ listenerObjectBorderActive WRITE setListenerObjectBorderActive)
    Q_PROPERTY(QColor drawOnButtonColour READ drawOnButtonColour WRITE setDrawOnButtonColour)
    Q_PROPERTY(QColor primaryCurveColour READ primaryCurveColour WRITE setPrimaryCurveColour)
    Q_PROPERTY(QColor devCtlCusConCurveColour READ devCtlCusConCurveColour WRITE setDevCtlCusConCurveColour)
    Q_PROPERTY(QBrush tableRadioCheckedBrush READ tableRadioCheckedBrush WRITE setTableRadioCheckedBrush)
    Q_PROPERTY(QBrush tableRadioHoveredBrush READ tableRadioHoveredBrush WRITE setTableRadioHoveredBrush)
    Q_PROPERTY(QColor colourCycleBaseColour READ colourCycleBaseColour WRITE setColourCycleBaseColour)
    Q_PROPERTY(double colourCycleHueDistance READ colourCycleHueDistance WRITE setColourCycleHueDistance)
    Q_PROPERTY(QColor octaveCycleBaseColour READ octaveCycleBaseColour WRITE setOctaveCycleBaseColour)
    Q_PROPERTY(QColor octaveCycleHighlightColour READ octaveCycleHighlightColour WRITE setOctaveCycleHighlightColour)
    Q_PROPERTY(int defaultCornerRadius READ defaultCornerRadius WRITE setDefaultCornerRadius)
    Q_PROPERTY(QBrush mappingColourMap READ mappingColourMap WRITE setMappingColourMap)
    Q_PROPERTY(QBrush blockItemBackgroundBrush READ blockItemBackgroundBrush WRITE setBlockItemBackgroundBrush)

public:
    // Supplies the icons the style object caches; installed by the start-up code.
    class IconProvider
    {
    public:
        // The provider is destroyed through a pointer to this base class, so the destructor must
        // be virtual.
        virtual ~IconProvider() = default;
        // `variant` (may be empty) names the image shown in the on (checked) state.
        virtual QIcon icon(const QString &name, Zan::IconColourScheme scheme, const QString &variant) = 0;
        // Asked once, during init(), not on first use like the other icons; clearIconCaches() does
        // not renew it.
        virtual QIcon muteButtonIcon() = 0;
        // Asked once per pair of kind and flag until the caches are cleared; a null icon is
        // remembered like any other.
        virtual QIcon eqTableIcon(int kind, bool flag) = 0;
    };

    // Null once the object has been destroyed at program exit.
    static GlobalStyleParams *instance();
    // Polishes the hidden widget at once, so the style sheet's values can be read as soon as this
    // returns. Without a provider the icons are null. Icons cached by earlier requests stay until
    // clearIconCaches(). It ends by processing pending events, so other handlers may run inside
    // the call. Once the object has been destroyed it does nothing.
    static void init(const QString &styleSheet, const QString &documentStyleSheet,
                     std::unique_ptr<IconProvider> provider);

    // Set by init() after the properties and the provider are in place. Destroying the object does
    // not reset it, so it tells that init() has run, not that instance() is still non-null.
    static inline bool isInitialized = false;
    // In design pixels; users scale it with ZanGui::Scaler.
    static const QSize SingleRowPlotCtlButtonSize;

    // The getters are the READ side of the properties above and return copies, so a value kept by
    // a caller does not follow a later change of the style sheet.
    QColor linkIndicatorInSync() const { return m_linkIndicatorInSync; }
    QColor linkIndicatorSyncing() const { return m_linkIndicatorSyncing; }
    QColor linkIndicatorOutOfSync() const { return m_linkIndicatorOutOfSync; }
    QColor meterLevelLow() const { return m_meterLevelLow; }
    QColor meterLevelMid() const { return m_meterLevelMid; }
    QColor meterLevelLimit() const { return m_meterLevelLimit; }
    QColor meterLevelMuteLow() const { return m_meterLevelMuteLow; }
    QColor meterLevelMuteMid() const { return m_meterLevelMuteMid; }
    QColor meterLevelMuteLimit() const { return m_meterLevelMuteLimit; }
    QColor meterLevelLimiterLow() const { return m_meterLevelLimiterLow; }
    QColor meterLevelLimiterMid() const { return m_meterLevelLimiterMid; }
    QColor meterBackground() const { return m_meterBackground; }
    double meterLevelColourSection() const { return m_meterLevelColourSection; }
    QColor semiAlertFontColor() const { return m_semiAlertFontColor; }
    QColor alertFontColor() const { return m_alertFontColor; }
    QColor tableFontColourWeak() const { return m_tableFontColourWeak; }
    QColor linkFontColor() const { return m_linkFontColor; }
    // An empty field's placeholder text.
    QColor placeholderFontColor() const { return m_placeholderFontColor; }
    QColor delayAlignColourReference() const { return m_delayAlignColourReference; }
    QColor delayAlignColourIrrelevant() const { return m_delayAlignColourIrrelevant; }
    QColor delayAlignColourContributing() const { return m_delayAlignColourContributing; }
    QColor delayAlignColourIncorrect() const { return m_delayAlignColourIncorrect; }
    QColor eqTableHoverBorder() const { return m_eqTableHoverBorder; }
    int eqTableIconSize() const { return m_eqTableIconSize; }
    QColor listenerObjectBorder() const { return m_listenerObjectBorder; }
    QColor listenerObjectBorderActive() const { return m_listenerObjectBorderActive; }
    QColor drawOnButtonColour() const { return m_drawOnButtonColour; }
    QColor primaryCurveColour() const { return m_primaryCurveColour; }
    QColor devCtlCusConCurveColour() const { return m_devCtlCusConCurveColour; }
    QBrush tableRadioCheckedBrush() const { return m_tableRadioCheckedBrush; }
    QBrush tableRadioHoveredBrush() const { return m_tableRadioHoveredBrush; }
    QColor colourCycleBaseColour() const { return m_colourCycleBaseColour; }
    double colourCycleHueDistance() const { return m_colourCycleHueDistance; }
    QColor octaveCycleBaseColour() const { return m_octaveCycleBaseColour; }
    QColor octaveCycleHighlightColour() const { return m_octaveCycleHighlightColour; }
    int defaultCornerRadius() const { return m_defaultCornerRadius; }
    QBrush mappingColourMap() const { return m_mappingColourMap; }
    QBrush blockItemBackgroundBrush() const { return m_blockItemBackgroundBrush; }

    // The setters are the WRITE side, called by Qt when the style sheet is applied. They only
    // store: no signal is sent and nothing is repainted, so whoever changes a value later must
    // update the widgets that use it.
    void setLinkIndicatorInSync(const QColor &value) { m_linkIndicatorInSync = value; }
    void setLinkIndicatorSyncing(const QColor &value) { m_linkIndicatorSyncing = value; }
    void setLinkIndicatorOutOfSync(const QColor &value) { m_linkIndicatorOutOfSync = value; }
    void setMeterLevelLow(const QColor &value) { m_meterLevelLow = value; }
    void setMeterLevelMid(const QColor &value) { m_meterLevelMid = value; }
    void setMeterLevelLimit(const QColor &value) { m_meterLevelLimit = value; }
    void setMeterLevelMuteLow(const QColor &value) { m_meterLevelMuteLow = value; }
    void setMeterLevelMuteMid(const QColor &value) { m_meterLevelMuteMid = value; }
    void setMeterLevelMuteLimit(const QColor &value) { m_meterLevelMuteLimit = value; }
    void setMeterLevelLimiterLow(const QColor &value) { m_meterLevelLimiterLow = value; }
    void setMeterLevelLimiterMid(const QColor &value) { m_meterLevelLimiterMid = value; }
    void setMeterBackground(const QColor &value) { m_meterBackground = value; }
    // Stored as given, without a range check.
    void setMeterLevelColourSection(double value) { m_meterLevelColourSection = value; }
    void setSemiAlertFontColor(const QColor &value) { m_semiAlertFontColor = value; }
    void setAlertFontColor(const QColor &value) { m_alertFontColor = value; }
    void setTableFontColourWeak(const QColor &value) { m_tableFontColourWeak = value; }
    void setLinkFontColor(const QColor &value) { m_linkFontColor = value; }
    void setPlaceholderFontColor(const QColor &value) { m_placeholderFontColor = value; }
    void setDelayAlignColourReference(const QColor &value) { m_delayAlignColourReference = value; }
    void setDelayAlignColourIrrelevant(const QColor &value) { m_delayAlignColourIrrelevant = value; }
    void setDelayAlignColourContributing(const QColor &value) { m_delayAlignColourContributing = value; }
    void setDelayAlignColourIncorrect(const QColor &value) { m_delayAlignColourIncorrect = value; }
    void setEqTableHoverBorder(const QColor &value) { m_eqTableHoverBorder = value; }
    void setEqTableIconSize(int value) { m_eqTableIconSize = value; }
    void setListenerObjectBorder(const QColor &value) { m_listenerObjectBorder = value; }
    void setListenerObjectBorderActive(const QColor &value) { m_listenerObjectBorderActive = value; }
    void setDrawOnButtonColour(const QColor &value) { m_drawOnButtonColour = value; }
    void setPrimaryCurveColour(const QColor &value) { m_primaryCurveColour = value; }
    void setDevCtlCusConCurveColour(const QColor &value) { m_devCtlCusConCurveColour = value; }
    void setTableRadioCheckedBrush(const QBrush &value) { m_tableRadioCheckedBrush = value; }
    void setTableRadioHoveredBrush(const QBrush &value) { m_tableRadioHoveredBrush = value; }
    // Only hue, saturation and value count, as getColour() makes its results opaque. A grey base
    // has no hue to turn and gives the same colour for every index.
    void setColourCycleBaseColour(const QColor &value) { m_colourCycleBaseColour = value; }
    // Degrees between neighbouring indices; fractions are allowed, since getColour() truncates
    // only the product with the index.
    void setColourCycleHueDistance(double value) { m_colourCycleHueDistance = value; }
    void setOctaveCycleBaseColour(const QColor &value) { m_octaveCycleBaseColour = value; }
    void setOctaveCycleHighlightColour(const QColor &value) { m_octaveCycleHighlightColour = value; }
    void setDefaultCornerRadius(int value) { m_defaultCornerRadius = value; }
    // Only a style sheet's "qproperty-" entry (or a caller) sets it; until then the map is Qwt's default.
    void setMappingColourMap(const QBrush &value)
    {
        m_mappingColourMap = value;
        // Tells a brush that was set from the default one. Without it, the default white brush,
        // which has no gradient, would make buildMappingColorMap() log a warning.
        m_mappingColourMapSet = true;
    }
    void setBlockItemBackgroundBrush(const QBrush &value) { m_blockItemBackgroundBrush = value; }

    // Cached under name, variant and scheme together. The null icon returned while there is no
    // provider is cached too, so an icon requested before init() stays null until
    // clearIconCaches().
    QIcon icon(const QString &name, Zan::IconColourScheme scheme, const QString &variant = QString()) const;
    QIcon muteButtonIcon() const { return m_muteButtonIcon; }
    QIcon eqTableIcon(int kind, bool flag) const;
    // Forgets the icons handed out so far; the next requests ask the provider again. The program sets
    // its look up once per run and keeps its icons; a process that builds the program more than once (the
    // tests) starts each build as a run starts, not with the icons an earlier build or bare widget got.
    void clearIconCaches();
    // Only kept here for others to fetch; init() does not apply it to this widget. Empty before
    // init().
    QString documentStyleSheet() const { return m_documentStyleSheet; }

    // Turns the base hue by n times the hue distance. With the defaults, hue 60 and 97.5 degrees,
    // n = 1 turns by 97 to hue 157, n = 4 by 390 to 450, which wraps to 90, and n = -1 by -97 to
    // 323.
    QColor getColour(int n) const;
    // Turns the hue by 45 degrees per step, so the colours repeat after eight: from the default
    // hue 330, n = 1 gives 15 and n = 8 gives 330 again. The result then passes through
    // lineColourOnDarkCanvas(), so dark hues come out less saturated than the base colour.
    QColor getOctaveColour(int n, bool highlight) const;
    // The caller owns the map. Qwt's default map while nothing set mappingColourMap (widgets built outside
    // the program); a warning when it was set to something other than a gradient with stops.
    QwtLinearColorMap *buildMappingColorMap() const;
    // Built anew on each call from the present property value.
    QPen devCtlCusConCurvePen() const;

    // Highlighted lines are 2 wide and keep the colour's alpha. Others are 1 wide with alpha set
    // to 120, replacing whatever alpha the colour had.
    static QPen aimLinePen(const QColor &colour, bool highlighted);
    // The pen is the highlighted aimLinePen(); the brush fills with the same colour at alpha 40 of
    // 255.
    static std::pair<QPen, QBrush> eqCurveStyle(const QColor &colour);
    // Raises the HSV value by 30 percent, 100 becoming 130. Where that would exceed the maximum,
    // Qt lowers the saturation instead; black stays black.
    static QColor eqCurveColourForListener(const QColor &colour);
    // Takes 0.2 off the alpha, stopping at 0, and up to one pixel off the width: 3 becomes 2, 1.5
    // becomes 1, 0.6 stays. An opaque pen ends at 0.8, the opacity lineColourOnDarkCanvas()
    // reckons with, so the two must change together.
    static QPen weakenPen(const QPen &pen);
    // A weighted sum of the 8-bit channels: pure red gives 76.5, pure green 153. The channels are
    // not linearised, so its values cannot be compared with those of relativeLuminance().
    static float perceptualBrightness(const QColor &colour);

private:
    // Private, so that instance() remains the one place of creation; it keeps the widget hidden.
    GlobalStyleParams();
    ~GlobalStyleParams() override;
    // Registered with Qt when the object is created, and run as QApplication shuts down, because a
    // widget must not outlive it. It leaves a destroyed state behind, so a late instance() returns
    // null instead of building a second object.
    static void destroyAtExit();

    // These defaults hold for as long as no style sheet entry replaces them. A new property needs
    // its Q_PROPERTY line, getter, setter and a default here.
    QColor m_linkIndicatorInSync = QColor(Qt::green);
    QColor m_linkIndicatorSyncing = QColor(Qt::yellow);
    QColor m_linkIndicatorOutOfSync = QColor(Qt::red);
    QColor m_meterLevelLow = QColor(Qt::darkGreen);
    QColor m_meterLevelMid = QColor(Qt::green);
    QColor m_meterLevelLimit = QColor(Qt::red);
    QColor m_meterLevelMuteLow = QColor(80, 80, 80);
    QColor m_meterLevelMuteMid = QColor(100, 100, 100);
    QColor m_meterLevelMuteLimit = QColor(120, 120, 120);
    QColor m_meterLevelLimiterLow = QColor(Qt::yellow);
    QColor m_meterLevelLimiterMid = QColor(Qt::yellow);
    QColor m_meterBackground = QColor(Qt::black);
    double m_meterLevelColourSection = 0.67;
    QColor m_semiAlertFontColor = QColor(Qt::darkYellow);
    QColor m_alertFontColor = QColor(Qt::red);
    QColor m_tableFontColourWeak = QColor(Qt::gray);
    QColor m_linkFontColor = QColor(Qt::blue);
    QColor m_placeholderFontColor = QColor(Qt::gray);
    QColor m_delayAlignColourReference = QColor(Qt::white);
    QColor m_delayAlignColourIrrelevant = QColor(Qt::gray);
    QColor m_delayAlignColourContributing = QColor(Qt::blue);
    QColor m_delayAlignColourIncorrect = QColor(Qt::red);
    QColor m_eqTableHoverBorder = QColor(Qt::blue);
    int m_eqTableIconSize = 20;
    QColor m_listenerObjectBorder = QColor(Qt::lightGray);
    QColor m_listenerObjectBorderActive = QColor(Qt::white);
    QColor m_drawOnButtonColour = QColor(Qt::black);
    QColor m_primaryCurveColour = QColor(Qt::white);
    QColor m_devCtlCusConCurveColour = QColor(Qt::yellow);
    QBrush m_tableRadioCheckedBrush = QBrush(Qt::white);
    QBrush m_tableRadioHoveredBrush = QBrush(Qt::gray);
    QColor m_colourCycleBaseColour = QColor(Qt::yellow);
    // Neighbouring colours lie 97 or 98 degrees apart, and the hues first repeat after 48 steps,
    // since 48 * 97.5 is 13 full turns.
    double m_colourCycleHueDistance = 97.5;
    QColor m_octaveCycleBaseColour = QColor::fromHsv(330, 160, 190);
    // Same hue and saturation as the base, only a higher value, so a highlighted band keeps its
    // hue.
    QColor m_octaveCycleHighlightColour = QColor::fromHsv(330, 160, 220);
    int m_defaultCornerRadius = 0;
    QBrush m_mappingColourMap = QBrush(Qt::white);
    // Nothing clears it again: after one call of the setter, the stored brush decides the map.
    bool m_mappingColourMapSet = false;
    QBrush m_blockItemBackgroundBrush = QBrush(Qt::black);

    // Null until init(), and outside the two caches.
    QIcon m_muteButtonIcon;
    QString m_documentStyleSheet;
    // Owned; a further init() replaces it and destroys the previous one.
    std::unique_ptr<IconProvider> m_provider;
    // Mutable: filled lazily by the const lookups, the way a cache is.
    mutable QHash<QPair<QString, int>, QIcon> m_iconCache;
    // Separate from the named icons because its key is a number and a flag, not a text and a
    // scheme.
    mutable QHash<QPair<int, bool>, QIcon> m_eqTableIconCache;
};

} // namespace ZanGui
