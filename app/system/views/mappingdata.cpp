/*
 * Seeds the raster with four zeros: two columns, hence two rows.
 */
#include "app/system/views/mappingdata.h"

MappingData::MappingData()
{
    setValueMatrix(QVector<double>(4, 0.0), 2);
}

MappingData::~MappingData() = default;
