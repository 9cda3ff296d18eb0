#pragma once

#include "core/function_ref.h"

#include <QtGlobal>

// Hears how far a long piece of catalog work has come: done of total, in
// the work's own units (bytes of a file, rows of a picture). Where the end
// is not known beforehand total is an estimate, which done may pass. Called
// on the thread that does the work, as often as a piece is done.
using TCatalogProgress = TFunctionRef<void(qint64 done, qint64 total)>;
