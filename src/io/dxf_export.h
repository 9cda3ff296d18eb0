#pragma once

#include "core/function_ref.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <string>

class TDXFR14Writer;
class TVek_Path;
struct TExportPlan;
class TProgressReport;
struct TExportOptions;

// The shapes' DXF writers, in R12 text or through the R14 writer.
//
// R12: one value a line (CR LF), numbers with three decimals and "." (a
// negated zero keeps its minus), no colour, linetype, z or extrusion; every
// y multiplied by -1 when FlipYAixis. Lines, circles and dots become LINE and
// CIRCLE entities, everything else the LINE entities of its outline's
// getIntervals pieces. In both forms a line's arrow heads follow it as two
// LINE entities each, from the tip.
//
// R14: the layer is the palette index, the colour "by layer", the linetype
// from the dash; the writer turns y up itself. An arc goes out with its ends
// in the order its sweep's sign gives, so it covers the side the canvas
// shows; an ellipse with the orientation its outline has.
//
// Throws FormatError for a coordinate that is not finite.
void addToDXF(const TVek_Path& shape, std::string* DxfR12, TDXFR14Writer* DxfR14, bool ConvertHolesToDots,
              float DotSize, const QString& LayerName, bool FlipYAixis);

// The fixed parts of the R12 text: a comment, the header with "$ACADVER"
// "AC1009" and millimetres as the unit ("$MEASUREMENT" 1, "$INSUNITS" 4),
// the one-layer table ("Layer1") and the ENTITIES head; the end.
void writeDXFHeader(std::string& list);
void writeDXFTables(std::string& list);
void writeDXFFooter(std::string& list);

// The whole DXF file of an export plan, R14 or R12 as the options say,
// pieces of a chain in order and direction. Throws FormatError for a
// coordinate that is not finite.
QByteArray dxfDocument(const TExportPlan& plan, const TExportOptions& options);
// The same bytes handed to put in pieces, in order; progress, when given,
// hears the part of the items written now and then.
void writeDxfDocument(const TExportPlan& plan, const TExportOptions& options, TFunctionRef<void(QByteArrayView)> put,
                      TProgressReport* progress = nullptr);
