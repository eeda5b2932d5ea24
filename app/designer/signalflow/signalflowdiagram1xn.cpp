/*
 * Lays out one input's signal flow in columns 120 units apart, with one row for each output.
 * init() first creates all the blocks, keeping the pointers of each row in a local list, and then
 * draws the wires from left to right along those rows. The base class supplies the factories for
 * blocks, groups and wires.
 */
#include "app/designer/signalflow/signalflowdiagram1xn.h"

#include "app/designer/signalflow/abstractsignalflowgroup.h"
#include "app/designer/signalflow/picturehelper.h"
#include "app/designer/signalflow/signalflowelement.h"
#include "app/designer/widgets/palette.h"

#include <QPainter>
#include <QPixmap>

namespace {

// The loudspeaker symbol in the caption's colour: the white drawing would vanish on the light blocks.
QPixmap speakerIcon()
{
    QPixmap pixmap(QStringLiteral("://resources/mono/speaker32.png"));
    QPainter painter(&pixmap);
    // SourceIn takes the colour from the fill and multiplies it by the alpha already in the
    // pixmap, so only the drawn shape is tinted. The default mode would paint a solid rectangle.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), Palette::SignalFlowElementFont);
    return pixmap;
}

} // namespace

SignalFlowDiagram1xn::SignalFlowDiagram1xn(QWidget *parent)
    : AbstractSignalFlowDiagram(parent)
{
}

void SignalFlowDiagram1xn::init(int input, const QList<int> &outputs, const QString &inputName)
{
    Q_ASSERT(allElements().isEmpty());
    struct Row
    {
        SignalFlowElement *crossover;
        SignalFlowElement *channelEq;
        SignalFlowElement *limiter;
        SignalFlowElement *speaker;
    };

    SignalFlowElement *inputBlock = createStandaloneElement(tr("Input\n%1").arg(inputName), QPointF(-240, 0),
                                                            {SignalFlow::Input, 0});
    SignalFlowElement *masterEq = createStandaloneElement(tr("Master/Room EQ"), QPointF(-120, 0),
                                                          {SignalFlow::MasterEq, input});
    const QPicture speakerPicture = PictureHelper::buildPictureFromPixmap(speakerIcon());
    const int n = outputs.size();
    QList<Row> rows;
    for (int i = 0; i < n; ++i) {
        const int channel = outputs.at(i);
        // Centres the rows on the input's line at 0: three outputs give -75, 0 and 75, two give
        // -37.5 and 37.5. The divisor must stay 2.0, as integer division would put two rows at 0
        // and 75.
        const double y = (i - (n - 1) / 2.0) * 75;
        Row row;
        row.crossover = createStandaloneElement(tr("Crossover"), QPointF(0, y), {SignalFlow::Crossover, channel});
        AbstractSignalFlowGroup *group = createInvisibleGroup({SignalFlow::Speaker, channel});
        row.channelEq = createGroupElement(tr("Channel\nEQ + Delay"), QPointF(120, y), group,
                                           {SignalFlow::ChannelEq, channel});
        row.limiter = createStandaloneElement(tr("Limiter"), QPointF(240, y), {SignalFlow::Limiter, channel});
        row.speaker = createGroupElement(tr("Speaker %1").arg(channel + 1), QPointF(360, y), group,
                                         {SignalFlow::Speaker, channel});
        row.speaker->setPicture(speakerPicture);
        rows.append(row);
    }

    addWire(inputBlock, masterEq, Palette::SignalFlowWireStd);
    for (int i = 0; i < n; ++i) {
        // The wire colour follows the row's position, not the output number that the ids and the
        // speaker caption use.
        const QPen pen = Palette::signalFlowWireOutput(i);
        const Row &row = rows.at(i);
        addWire(masterEq, row.crossover, pen);
        addWire(row.crossover, row.channelEq, pen);
        addWire(row.channelEq, row.limiter, pen);
        addWire(row.limiter, row.speaker, pen);
    }
}
