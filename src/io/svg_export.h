#pragma once

#include "core/geometry_types.h"
#include "core/function_ref.h"
#include "io/svg_export_xml.h"

#include <QString>

#include <string>

class TVek_Path;

// The shapes' SVG writers. Coordinates are model millimetres, y growing
// downward, written as they are: one user unit of the picture is one
// millimetre of the drawing. Elements are streamed, so attributes come out in
// the order they are written here (a DOM would sort them). None of these
// changes the shape; arcs are split and converted on copies. A line with
// arrow heads (a dimension line) is followed by the heads' strokes, as the
// canvas and the print draw them.

// Fixed-point text with "." and the given decimals, as export files write
// numbers: unlike numfmt::fixed a negative value that rounds to zero keeps
// its minus ("-0.000"). Throws FormatError for a NaN or an infinity.
QString exportFixed(double value, int decimals);

// Adds "stroke-dasharray" to the element being written when the shape's
// ExportStrokeDashToSVG is set: "3 1" for Dash, "1" for Dot, "3 1 1 1" for
// DashDot, "3 1 1 1 1 1" for DashDotDot; nothing for Solid and Custom. The
// pattern is in user units and does not follow the stroke width.
void setDashArrayForSVG(TSvgXmlWriter& xml, const TVek_Path& shape);

// The path data of a LINE, BEZIER or ARC as one piece of a chain: "M x,y "
// unless Skip_M, then "L x,y " for a line, "C c1 c2 end " for a Bézier, each
// number with three decimals. An arc is cut into equal pieces of at most 90
// degrees, each written as a cubic with four decimals (its "M" from the arc's
// start). Any other kind gives only the move (nothing with Skip_M).
QString ToSVG_path(const TVek_Path& shape, bool Skip_M);
// ToSVG_path's text appended to out.
void appendSvgPathPiece(std::string& out, const TVek_Path& shape, bool Skip_M);

// Writes the shape as one element ("line", "path", "circle" or "ellipse")
// with its geometry, fill none, the dash attribute where the kind has one,
// "stroke" (alphaColorToHtml of its colour) and "stroke-width" (thickness ×
// 0.1). Stitching holes with ConvertHolesToDots and dots become circles of
// radius DotSize. Arcs go out as cubics of at most 90 degrees, whatever
// their sweep. A kind outside these writes nothing. Throws FormatError for
// a coordinate that is not finite.
void addToSVG(TSvgXmlWriter& xml, const TVek_Path& shape, bool ConvertHolesToDots, float DotSize);

// The shape's arrow heads, when it shows any, as one "path" of two strokes
// a head ("M arm L tip L arm"), in the shape's stroke colour and width and
// without dash; nothing for a shape without heads.
void addArrowHeadsToSVG(TSvgXmlWriter& xml, const TVek_Path& shape);

// "#RRGGBB" of a colour, alpha dropped: the stroke of a chained path.
QString chainStrokeColour(TAlphaColor colour);

// Opens the "svg" root element sized to bounds in millimetres, with a
// viewBox of the bounds (no margin) and "preserveAspectRatio" none, and
// writes its "desc". A side of the bounds that is 0 long is widened to 1 mm
// about its middle, since a zero-sized viewBox shows nothing. The caller
// writes the content and closes the element.
void createSVGRoot(TSvgXmlWriter& xml, const TRectF& bounds);

inline const QString kSvgNamespace = QStringLiteral("http://www.w3.org/2000/svg");

struct TExportPlan;
struct TExportOptions;
class TProgressReport;

// The whole SVG document of an export plan, as UTF-8 bytes: the root sized
// to the plan's bounds, one "g" holding every item; a lone shape as addToSVG
// writes it, a chain as one "path" of its pieces' ToSVG_path texts in the
// style of its last piece ("stroke" as "#RRGGBB"), then the arrow heads of
// its pieces. The options' strokeDash stands for every shape's
// ExportStrokeDashToSVG, and holes take holeColour. Throws FormatError for a
// coordinate that is not finite.
QByteArray svgDocument(const TExportPlan& plan, const TExportOptions& options);
// The same bytes handed to put in pieces as they are made; progress, when
// given, hears the part of the items written now and then.
void writeSvgDocument(const TExportPlan& plan, const TExportOptions& options, TFunctionRef<void(QByteArrayView)> put,
                      TProgressReport* progress = nullptr);
