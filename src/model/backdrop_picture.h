#pragma once

#include <QImage>
#include <QImageReader>

namespace backdropzip {

// The picture the reader gives, read within maxPixelMiB (kMaxPixelMiB of
// model/backdrop.h unless given) and refused from its header's size before
// any pixel is decoded: a tracing image from the user's file is read as a
// stored one is. Throws FormatError saying why it is not read.
QImage readWithinLimits(QImageReader& reader, int maxPixelMiB);
QImage readWithinLimits(QImageReader& reader);

}  // namespace backdropzip
