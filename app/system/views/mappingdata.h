#pragma once

#include <qwt_matrix_raster_data.h>

// The raster of an SPL map: starts as a 2 x 2 matrix of zeros so that a spectrogram can draw before any
// result exists; owners set the intervals (metres, and the limits in dB) and each new value matrix.
class MappingData : public QwtMatrixRasterData
{
public:
    MappingData();
    ~MappingData() override;
};
