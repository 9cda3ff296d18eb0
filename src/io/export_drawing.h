#pragma once

#include "io/export_chain.h"

#include <QString>


class TShapeList;
class TPalletList;
class TProgressReport;

// Exports the document as one file in the given format ("SVG"; any other
// text means DXF) and returns how many shapes were written, chain pieces
// counted one by one. The file is written only when that count is above 0
// and countOnly is false. It is written whole or not at all: a target that
// cannot be written, or a coordinate that is not finite, throws FileError
// naming the file and leaves any older file as it was. The document is not
// changed. progress, when given, hears how much of the file is written
// (0 to 1) as the shapes go out.
//
// The same as planExport followed, when the count is above 0, by
// writeExportFile: a caller that reports more of the plan than its count
// (what the check boxes left out) calls the two itself.
int exportAsSVGorDXF(const TShapeList& document, const TPalletList& palette, const TExportOptions& options,
                     const QString& fileName, bool countOnly, const QString& format,
                     TProgressReport* progress = nullptr);

// Writes a plan made by planExport as the file, in the format given ("SVG";
// any other text means DXF), whole or not at all, even a plan of no shapes.
// Throws FileError as exportAsSVGorDXF does.
void writeExportFile(const TExportPlan& plan, const TExportOptions& options, const QString& fileName,
                     const QString& format, TProgressReport* progress = nullptr);
