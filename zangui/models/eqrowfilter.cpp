#include "zangui/models/eqrowfilter.h"

#include "zan/filters/biquadfilter.h"
#include "zan/preset/presetfilters.h"
#include "zan/response/bypassfilter.h"
#include "zangui/models/eqtablemodel.h"

#include <QAbstractItemModel>

namespace ZanGui {

std::unique_ptr<Zan::Filter> buildFilterForEqRow(const QAbstractItemModel *model, int row)
{
    const auto cell = [model, row](int column) {
        return model->data(model->index(row, column), AbstractTreeTableModel::RawValueRole);
    };
    if (!cell(EqTableModel::ActiveColumn).toBool())
        return std::make_unique<Zan::BypassFilter>(Zan::SamplingMetaData(48000.0, Zan::StandardGridBins));
    const int type = cell(EqTableModel::TypeColumn).toInt();
    if (type < Zan::EqLowPass6 || type > Zan::EqAllpass12)
        return nullptr;
    const double sampleRate =
        model->data(model->index(row, EqTableModel::ActiveColumn), AbstractTreeTableModel::SampleRateRole).toDouble();
    return std::make_unique<Zan::BiquadFilter>(cell(EqTableModel::FrequencyColumn).toDouble(), Zan::Eqtype(type),
                                               cell(EqTableModel::QualityColumn).toDouble(),
                                               cell(EqTableModel::GainColumn).toDouble(),
                                               Zan::SamplingMetaData(sampleRate, Zan::StandardGridBins));
}

} // namespace ZanGui
