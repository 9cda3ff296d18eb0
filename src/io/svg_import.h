#pragma once

#include "core/function_ref.h"
#include "geometry/path_data.h"
#include "io/export_progress.h"
#include "model/groups.h"
#include "model/vek_path.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// Reading SVG drawings into new shapes. The drawing's elements go through
// their own transforms and those of their ancestors and through the unit
// factor of the root (its width in millimetres over its viewBox width), so
// the shapes come out in millimetres; how they are then sized and added to
// the document is the import command's (tools/import_commands.h).

// The six numbers (a, b, c, d, e, f) of an SVG transform: x' = a·x + c·y + e,
// y' = b·x + d·y + f.
using TSvgTransform = std::array<double, 6>;

// The whole transform list of a "transform" attribute: matrix, translate and
// scale with one or two numbers, rotate with one or three, skewX, skewY,
// separated by blanks or commas, composed as SVG means them (the rightmost
// acts first). Blank text is the identity. Nothing for text that is not a
// transform list.
std::optional<TSvgTransform> parseSvgTransform(const QString& text);

// The transform as a matrix (m11 = a, m12 = b, m21 = c, m22 = d, m31 = e,
// m32 = f); the identity for text that is not a transform list.
TMatrix svgTransformToMatrix(const QString& text);

// Applies a stack of element transforms to the path: the last pushed (the
// element's own) first, the first pushed (the outermost group's) last.
void applySvgTransforms(TPathData& pathData, std::span<const TMatrix> matrices);

// The first number in text ("[-+]?\d*\.?\d+(?:[eE][-+]?\d+)?", "." as the
// decimal point); 0 when there is none. A number too large for a float gives
// an infinity, which callers refuse.
float extractFirstFloat(const QString& text);

// An SVG length in millimetres: a number with an optional CSS unit (mm, cm,
// in, pt, pc, Q, px or none at 96 per inch). Nothing for a percentage, a
// font-relative or unknown unit, or text that is not a length.
std::optional<double> svgLengthToMm(const QString& text);

// Removes every shape that is identical (TVek_Path::isIdentical) to an
// earlier one of the list, keeping the first of each such set; returns how
// many were removed. Only shapes that could be equal are compared.
int removeIdenticalShapes(std::vector<TVek_Path>& shapes);

struct TSvgImportOptions {
    // Split mode: every straight piece a LINE, every cubic a BEZIER. Else one
    // free outline per element.
    bool split = true;
    TShapeStyle style;      // of every new shape
    QString fontFamily;     // of text elements
    // The languages a switch chooses its child by (systemLanguage), as
    // language tags, the most wanted first.
    QStringList languages{QStringLiteral("en")};
    // Told how far the reading has come (0 to 1) as it goes; may be null.
    TProgressReport* progress = nullptr;
};

// What an import leaves out, counted for the message after it.
struct TSvgLeftOut {
    int textsOnPaths = 0;      // texts holding a textPath
    int textsInSpans = 0;      // texts split into tspan or tref
    int markers = 0;           // shapes whose markers are not drawn
    int brokenReferences = 0;  // uses of themselves, of an element holding them, or of nothing
    int longTexts = 0;         // texts that would pass the point budget
    // What the file holds but does not draw: drawing elements under
    // display:none (an element and all it holds), drawing elements whose
    // visibility is hidden or collapse (inherited, a child may show again),
    // flowed texts, whose frames are regions, not shapes, drawing elements
    // of opacity 0 or inside an element of opacity 0, drawing elements
    // neither filled nor stroked (fill and stroke none, or inherited so),
    // and those in the children of a switch other than the one it draws.
    int hiddenByDisplay = 0;
    int hiddenByVisibility = 0;
    int flowedTexts = 0;
    int transparent = 0;
    int unpainted = 0;
    int notChosen = 0;
    bool any() const {
        return textsOnPaths + textsInSpans + markers + brokenReferences + longTexts + hiddenByDisplay
                   + hiddenByVisibility + flowedTexts + transparent + unpainted + notChosen
               > 0;
    }
};

struct TSvgImportResult {
    // Ellipses and texts in the order read, then the shapes of the paths.
    std::vector<TVek_Path> shapes;
    // User units to millimetres, from the root's width and viewBox.
    double unitFactor = 1.0;
    // What was read without its transform or path data, each text once.
    QStringList warnings;
    TSvgLeftOut leftOut;
};

// Reads an SVG drawing. User units are CSS pixels without a viewBox; with
// one, the root's width (or height) over it, or millimetres when neither
// gives a length. A <use> draws the element it refers to, placed at its x
// and y through its transform. Group and shape identifiers come from
// newShapeID: each child of the root takes a new group identifier before it
// is read, and every element one more after its own geometry, shared by its
// children. Throws FormatError (malformed XML with its line, an entity that
// expands too far or that names an outside file, a number that is not
// finite, a coordinate beyond 10^6 mm, nesting, elements, attributes, uses
// or points beyond what is read) with nothing made.
TSvgImportResult importSVGData(const QByteArray& svg, const TSvgImportOptions& options,
                               TFunctionRef<int()> newShapeID);
// The same from a file; FileError when it cannot be read.
TSvgImportResult importSVGFile(const QString& fileName, const TSvgImportOptions& options,
                               TFunctionRef<int()> newShapeID);

// The box of what the shapes draw: curves by their extreme points, neither
// by their control points nor by the chords they are flattened into
// (getBoundaryOfPaths).
TRectF drawnBoundsOfShapes(const std::vector<TVek_Path>& shapes);

// The largest coordinate, file size and nesting depth an import accepts.
inline constexpr double kSvgMaxCoordinateMm = 1.0e6;
inline constexpr qint64 kSvgMaxFileBytes = 256LL * 1024 * 1024;
inline constexpr int kSvgMaxDepth = 10000;
// Points made (curves counted as the pieces they are cut into), elements in
// the file, attributes on one element, and elements drawn with every use.
inline constexpr qsizetype kSvgMaxPoints = 2'000'000;
inline constexpr qsizetype kSvgMaxElements = 500'000;
inline constexpr qsizetype kSvgMaxAttributes = 256;
inline constexpr qsizetype kSvgMaxDrawnElements = 1'000'000;
