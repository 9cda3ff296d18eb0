#pragma once

#include "core/json_writer.h"

#include <QByteArray>
#include <QStringList>

// toJsonFileBytes for files whose readers tell reals from integers by the
// point: the numbers stored under the named keys, at any depth, are written
// with a point even when whole (7 as 7.0, 0 as 0.0; an exponent form stays
// as it is); every other number as toJsonFileBytes writes it.
QByteArray toJsonFileBytesWithReals(const JsonObject& root, const QStringList& realKeys,
                                    ByteOrderMark mark = ByteOrderMark::With);
