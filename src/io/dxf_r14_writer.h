#pragma once

#include "core/geometry_types.h"
#include "model/stroke_dash.h"

#include "core/function_ref.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <map>
#include <string>
#include <vector>

class TPathData;

// Real-number text of a DXF R14 file: numfmt::general's 15-digit form of the
// value (single values widened, so 12.3f is "12.3000001907349"), except that
// a negated zero keeps its sign ("-0"). Throws FormatError for a NaN or an
// infinity.
QString floatToDxfText(double value);

// Collects drawing entities in memory and writes them as one DXF file of
// release R14 ("AC1014"): LINE, CIRCLE, ELLIPSE, SPLINE and ARC entities,
// a LTYPE table of the linetypes used and a LAYER table of the layers used.
// Points come in model millimetres with y growing downward; every point is
// stored with y negated, so the file has y growing upward.
//
// Entities carry "100" "AcDbEntity" and their class markers, and each table
// head a handle and "AcDbSymbolTable": readers refuse or repair the bare
// layout without them. A colour of 256 means "by layer" and writes no colour
// group. Each entity kind comes in three overloads: without a linetype, with
// a dash (always a linetype group, "CONTINUOUS" for a solid dash) and with a
// linetype name (upper-cased; empty means none).
class TDXFR14Writer {
public:
    // TablesOnly learns the layers and linetypes of what is added and keeps
    // no entity text: the first pass of a file streamed in two.
    enum class TContent { Everything, TablesOnly };

    explicit TDXFR14Writer(TContent content = TContent::Everything);

    // Back to the state after creation: no entities, layer "0" and linetype
    // "CONTINUOUS" only.
    void Clear();

    void AddLine(TPointF P1, TPointF P2, const QString& Layer, int ColorACI);
    void AddLine(TPointF P1, TPointF P2, const QString& Layer, int ColorACI, TStrokeDash Dash);
    void AddLine(TPointF P1, TPointF P2, const QString& Layer, int ColorACI, const QString& LineTypeName);

    void AddCircle(TPointF Center, double Radius, const QString& Layer, int ColorACI);
    void AddCircle(TPointF Center, double Radius, const QString& Layer, int ColorACI, TStrokeDash Dash);
    void AddCircle(TPointF Center, double Radius, const QString& Layer, int ColorACI, const QString& LineTypeName);

    // Rx lies along RotationDeg (degrees, clockwise on the canvas). The longer
    // of the two axes is written as the major one, so the ratio never exceeds
    // 1. Nothing when either axis is 0.
    void AddEllipse(TPointF Center, double Rx, double Ry, double RotationDeg, const QString& Layer, int ColorACI);
    void AddEllipse(TPointF Center, double Rx, double Ry, double RotationDeg, const QString& Layer, int ColorACI,
                    TStrokeDash Dash);
    void AddEllipse(TPointF Center, double Rx, double Ry, double RotationDeg, const QString& Layer, int ColorACI,
                    const QString& LineTypeName);

    // The cubic Bézier P0 (start), P1, P2 (controls), P3 (end) as one clamped
    // degree-3 SPLINE.
    void AddBezierSpline(TPointF P0, TPointF P1, TPointF P2, TPointF P3, const QString& Layer, int ColorACI);
    void AddBezierSpline(TPointF P0, TPointF P1, TPointF P2, TPointF P3, const QString& Layer, int ColorACI,
                         TStrokeDash Dash);
    void AddBezierSpline(TPointF P0, TPointF P1, TPointF P2, TPointF P3, const QString& Layer, int ColorACI,
                         const QString& LineTypeName);

    // An ARC about Center through PtA and PtB whose counter-clockwise sweep
    // (y up) is nearest AbsSweepDeg: from A to B, or from B to A when that
    // fits better by more than AngleTolDeg. A half circle thus runs
    // counter-clockwise from A. The radius is the mean of both distances.
    // Nothing (the layer is still listed) for a sweep of 0 or 360 degrees or
    // when neither point lies off the centre. RadiusTol is not used.
    void AddArcCenterTwoPointsAbsSweep(TPointF Center, TPointF PtA, TPointF PtB, double AbsSweepDeg,
                                       const QString& Layer, int ColorACI, const QString& LineTypeName,
                                       double AngleTolDeg, double RadiusTol);
    void AddArcCenterTwoPointsAbsSweep(TPointF Center, TPointF PtA, TPointF PtB, double AbsSweepDeg,
                                       const QString& Layer, int ColorACI, TStrokeDash Dash, double AngleTolDeg,
                                       double RadiusTol);

    // A LINE per straight piece and a SPLINE per cubic of the path; a close
    // adds the closing LINE when the figure is open by more than 0.000001.
    // A path that ends inside a cubic keeps what came before it.
    void AddPathData(const TPathData& Path, const QString& Layer, int ColorACI);
    void AddPathData(const TPathData& Path, const QString& Layer, int ColorACI, TStrokeDash Dash);
    void AddPathData(const TPathData& Path, const QString& Layer, int ColorACI, const QString& LineTypeName);

    // The whole file: header (millimetres: "$MEASUREMENT" 1, "$INSUNITS" 4),
    // tables, entities, "EOF", each line ended by CR LF, UTF-8 without
    // byte-order mark.
    QByteArray fileText() const;
    // fileText's bytes handed to put in pieces, in order.
    void writeTo(TFunctionRef<void(QByteArrayView)> put) const;

    // The file streamed: writeHead (header and tables of what this writer
    // was given, as a TablesOnly writer learns them), then, from a writer
    // given the same entities, handOnEntities now and then and
    // writeEntitiesAndEnd. The parts in order are fileText's bytes, and no
    // more than the text since the last hand-on is held.
    void writeHead(TFunctionRef<void(QByteArrayView)> put) const;
    std::size_t entityBytesHeld() const;
    void handOnEntities(TFunctionRef<void(QByteArrayView)> put);
    void writeEntitiesAndEnd(TFunctionRef<void(QByteArrayView)> put);
    // Writes fileText() whole or not at all (writeFileAtomically); throws
    // FileError naming the file.
    void SaveToFile(const QString& FileName) const;

private:
    void writeGroup(int code, const char* text);
    void writeGroup(int code, const QString& text);
    void writeGroupFloat(int code, double value);
    void writePoint(int code, TPointF p);  // code, code + 10 and code + 20 with z 0

    static double normalizeAngle360(double degrees);
    static double angleDistance(double a, double b);
    static double angleOfPoint(TPointF center, TPointF p);
    static double ccwSweep(double from, double to);

    const QString& addLayer(const QString& name);
    void addLinetype(const QString& name);
    void registerLinetypeDef(const QString& name, const std::vector<double>& pattern);
    QString linetypeForDash(TStrokeDash dash);
    void writeColorAndLinetype(int colour, const QString& name);
    void writeExtrusion();

    void writeEntityHead(const char* kind, const QString& layer, int colour, const QString& linetype);
    void writeLineEntity(TPointF p1, TPointF p2, const QString& layer, int colour, const QString& linetype);
    void writeCircleEntity(TPointF c, double radius, const QString& layer, int colour, const QString& linetype);
    void writeEllipseEntity(TPointF c, double rx, double ry, double rotationDeg, const QString& layer, int colour,
                            const QString& linetype);
    void writeSplineEntity(TPointF p0, TPointF p1, TPointF p2, TPointF p3, const QString& layer, int colour,
                           const QString& linetype);
    void writeArcEntity(TPointF c, TPointF a, TPointF b, double absSweep, const QString& layer, int colour,
                        const QString& linetype, double angleTol);
    void writePathEntities(const TPathData& path, const QString& layer, int colour, const QString& linetype);

    void writeTablesSection(std::string& out) const;
    void writeLinetypeTable(std::string& out) const;
    void writeLayerTable(std::string& out) const;

    struct CaseInsensitiveLess {
        bool operator()(const QString& a, const QString& b) const {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        }
    };

    // The ENTITIES section's body, lines ended by CR LF: the blocks filled,
    // then the one being filled.
    std::vector<std::string> FFullBlocks;
    std::string FEntities;
    std::size_t FFullBytes = 0;  // in FFullBlocks
    bool FWithText = true;
    std::map<QString, bool, CaseInsensitiveLess> FLayers;  // names used (value unused)
    std::map<QString, bool, CaseInsensitiveLess> FLinetypes;
    std::map<QString, std::vector<double>> FLTypeDef;  // the first pattern registered stays
    // The last layer and linetype written, spare the lookups for runs of one.
    QString FLastLayer;
    std::string FLastLayerText;
    QString FLastLinetype;
    std::string FLastLinetypeText;
};
