#ifndef PIROLDA_PICTURE_BMP_RUNS_H
#define PIROLDA_PICTURE_BMP_RUNS_H

#include "picture/bmp_layout.h"

#include <cstddef>

// Receives the palette indices of run-length BMP data a stored row at a time: the wanted
// rows in the order they are stored, each given once, whole, with the indices the runs
// set; pixels no run sets keep index 0.
class BmpRowSink {
public:
    virtual ~BmpRowSink() = default;
    // The first stored row from r on whose indices are wanted; the picture's height when
    // there is none. The runs skip writing the others.
    virtual int NextWantedRow(int r) = 0;
    // Wanted stored row r is done: `indices` holds its width's palette indices.
    virtual void RowDone(int r, const unsigned char* indices) = 0;
};

// Walks RLE8 or RLE4 data as the widespread readers do: a run is cut at the row's end and
// the pixels past it are dropped up to the next escape code, an end of line ends the row
// (at its start it leaves a blank row), an end of bitmap, or data that ends on the last
// row, leaves the rest at index 0. False, the strict part, for data that ends before the
// last row and a delta that leaves the picture. The walk costs a step for each code and
// each wanted row, whatever the data says. With a null sink it only vets the data.
bool ReadBmpRuns(const unsigned char* data, size_t size, const BmpLayout& layout, BmpRowSink* sink);

#endif
