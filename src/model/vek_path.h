#pragma once

#include "core/geometry_types.h"
#include "geometry/path_data.h"
#include "model/pricking_iron.h"
#include "model/stroke_dash.h"

#include <QSharedData>
#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TGlyphSource;

// One straight piece of an outline.
struct TPathInterval {
    TPointF St;
    TPointF Ed;
    bool operator==(const TPathInterval&) const = default;
};

using TPointFArray = std::vector<TPointF>;

// The kind texts of TVek_Path::ShapeType(), as files store them.
namespace shape_kind {
inline const QString Line = QStringLiteral("LINE");
inline const QString Arc = QStringLiteral("ARC");
inline const QString Ellipse = QStringLiteral("ELLIPSE");
inline const QString Bezier = QStringLiteral("BEZIER");
inline const QString Dot = QStringLiteral("DOT");
inline const QString Hole = QStringLiteral("S_HOLE");
inline const QString Text = QStringLiteral("TEXT");
inline const QString Other = QStringLiteral("OTHER");
}  // namespace shape_kind

// Every object drawn in a document: lines, arcs, ellipses and circles, cubic
// Béziers, dots, stitching holes, text outlines and free outlines. The kind is
// a text field, not a subclass, because files, tools and conversions switch a
// shape's kind in place.
//
// A shape keeps its geometry twice: as parameters (ends, centre, radii,
// angles, control points) that tools and files use, and as path data that is
// painted, measured and saved. The builders (draw*Path, the hole builders)
// rebuild the path data from the parameters; code that moves, turns or scales
// the path data directly keeps the parameters in step itself. The shape
// caches its bounding box and its Bézier quarter points; every store that
// changes what they are made of drops them, so no caller resets them.
//
// A shape is a value: copying it copies every field, and the path data and
// texts are implicitly shared, so a copy costs little and a change to one
// copy never shows in another. It holds no pointer into its document: the
// only shared reference is its pricking iron, which it keeps alive.
class TVek_Path {
public:
    // A new free outline ("OTHER") with a fresh GUID and the start values of
    // every other field.
    TVek_Path(int APalletIdx, TAlphaColor AColor, float AThickness, TStrokeDash ADash, int ID);

    // The copy that commands make of a shape: same identifier and GUID, every
    // persistent field; the transient ones (clicked piece, arrow length, export
    // switch, caches) start afresh.
    TVek_Path createCopy() const;

    // ---- Fields -------------------------------------------------------------
    TAlphaColor Color() const { return FColor; }
    TStrokeDash Dash() const { return FDash; }
    const QString& ShapeType() const { return FShapeType; }
    // The centre as the property reads it: the midpoint of a LINE, the box
    // centre of a BEZIER, for an "OTHER" the mean of its path points unless
    // its box is cached; the stored centre otherwise. Nothing is stored; see
    // GetCenter() for the storing form.
    TPointF Center() const;
    // The stored centre field as it stands (what files keep).
    TPointF StoredCenter() const { return FCenter; }
    const TPathData& Data() const { return FData; }
    float Rotation() const { return FRotation; }
    float Width() const { return FWidth; }
    float Height() const { return FHeight; }
    const QString& StitchType() const { return FStitchType; }
    bool StitchInversed() const { return FStitchInversed; }
    TPointF StartPt() const { return FStartPt; }
    TPointF EndPt() const { return FEndPt; }
    TPointF BezierCp1() const { return FBezierCp1; }
    TPointF BezierCp2() const { return FBezierCp2; }
    float Thickness() const { return FThickness; }
    const TPrickingIronRef& PrickingIron() const { return FPrickingIron; }
    int ID() const { return FID; }
    float Line_param_a() const { return FLine_param_a; }
    float Line_param_b() const { return FLine_param_b; }
    bool IsVerticalLine() const { return FIsVerticalLine; }
    bool IsHorizontalLine() const { return FIsHorizontalLine; }
    TPointF ClickedPoint() const { return FClickedPoint; }
    float SweepAngle() const { return FSweepAngle; }
    float StartAngle() const { return FStartAngle; }
    const QString& Text() const { return FRare->FText; }
    float FontSize() const { return FRare->FFontSize; }
    const QString& FontFamily() const { return FRare->FFontFamily; }
    const QString& Name() const { return FRare->FName; }
    const QUuid& GUID() const { return FGUID; }
    // The 38-character upper-case text in braces that files store.
    QString GUIDText() const;
    int GroupID() const { return FGroupID; }
    bool IsSymmetryTarget() const { return FIsSymmetryTarget; }
    bool IsDimensionLine() const { return FRare->FIsDimensionLine; }
    bool ShowArrowSt() const { return FRare->FShowArrowSt; }
    bool ShowArrowEd() const { return FRare->FShowArrowEd; }
    float ArrowLen() const { return FRare->FArrowLen; }
    TPointF StitchIn() const { return FStitchIn; }
    TPointF StitchOut() const { return FStitchOut; }
    int PrevStitchID() const { return FPrevStitchID; }
    int NextStitchID() const { return FNextStitchID; }
    int MandalaID() const { return FRare->FMandalaID; }
    int MandalaSectionID() const { return FRare->FMandalaSectionID; }
    TPointF MandalaCenter() const { return FRare->FMandalaCenter; }
    int NumMandalaSections() const { return FRare->FNumMandalaSections; }
    float MandalaRotation() const { return FRare->FMandalaRotation; }
    int LayerID() const { return FLayerID; }
    bool ShowBezierOffsetSupport() const { return FShowBezierOffsetSupport; }
    int PalletIndex() const { return FPalletIndex; }
    bool ExportStrokeDashToSVG() const { return FExportStrokeDashToSVG; }
    float Opacity() const { return FRare->FOpacity; }
    float TextStretch() const { return FRare->FTextStretch; }
    float TextRadius() const { return FRare->FTextRadius; }
    const QUuid& CatalogGUID() const { return FRare->FCatalogGUID; }
    // Braced upper-case text; the null GUID gives "{00000000-0000-0000-0000-000000000000}".
    QString CatalogGUIDText() const;
    TAlphaColor ThreadColor() const { return FThreadColor; }
    float CatalogRotation() const { return FRare->FCatalogRotation; }
    bool AlwaysShowStitchSimulator() const { return FAlwaysShowStitchSimulator; }
    TPointF CatalogScale() const { return FRare->FCatalogScale; }
    bool TextFill() const { return FRare->FTextFill; }

    // Plain stores: none of them rebuilds the outline; the ends and control
    // points drop the cached Bézier quarter points.
    void setColor(TAlphaColor v) { FColor = v; }
    void setDash(TStrokeDash v) { FDash = v; }
    void setShapeType(const QString& v) { FShapeType = v; }
    void setCenter(TPointF v) { FCenter = v; }
    void setRotation(float v) { FRotation = v; }
    void setWidth(float v) { FWidth = v; }
    void setHeight(float v) { FHeight = v; }
    void setStitchType(const QString& v) { FStitchType = v; }
    void setStitchInversed(bool v) { FStitchInversed = v; }
    void setStartPt(TPointF v) { FStartPt = v; FControlPointsCache.reset(); }
    void setEndPt(TPointF v) { FEndPt = v; FControlPointsCache.reset(); }
    void setBezierCp1(TPointF v) { FBezierCp1 = v; FControlPointsCache.reset(); }
    void setBezierCp2(TPointF v) { FBezierCp2 = v; FControlPointsCache.reset(); }
    void setThickness(float v) { FThickness = v; }
    void setPrickingIron(TPrickingIronRef v) { FPrickingIron = std::move(v); }
    void updateId(int newId) { FID = newId; }
    // The stored line parameters as a reader finds them (calcLineParam computes them).
    void setLineParams(float a, float b, bool isVertical, bool isHorizontal);
    void setClickedPoint(TPointF v) { FClickedPoint = v; }
    void setSweepAngle(float v) { FSweepAngle = v; }
    void setStartAngle(float v) { FStartAngle = v; }
    void setText(const QString& v) { setRare(&TRareFields::FText, v); }
    void setFontSize(float v) { setRare(&TRareFields::FFontSize, v); }
    void setFontFamily(const QString& v) { setRare(&TRareFields::FFontFamily, v); }
    void setName(const QString& v) { setRare(&TRareFields::FName, v); }
    void setGUID(const QUuid& v) { FGUID = v; }
    void setGroupID(int v) { FGroupID = v; }
    void setIsSymmetryTarget(bool v) { FIsSymmetryTarget = v; }
    void setIsDimensionLine(bool v) { setRare(&TRareFields::FIsDimensionLine, v); }
    void setShowArrowSt(bool v) { setRare(&TRareFields::FShowArrowSt, v); }
    void setShowArrowEd(bool v) { setRare(&TRareFields::FShowArrowEd, v); }
    void setArrowLen(float v) { setRare(&TRareFields::FArrowLen, v); }
    void setStitchIn(TPointF v) { FStitchIn = v; }
    void setStitchOut(TPointF v) { FStitchOut = v; }
    void setPrevStitchID(int v) { FPrevStitchID = v; }
    void setNextStitchID(int v) { FNextStitchID = v; }
    void setMandalaID(int v) { setRare(&TRareFields::FMandalaID, v); }
    void setMandalaSectionID(int v) { setRare(&TRareFields::FMandalaSectionID, v); }
    void setMandalaCenter(TPointF v) { setRare(&TRareFields::FMandalaCenter, v); }
    void setNumMandalaSections(int v) { setRare(&TRareFields::FNumMandalaSections, v); }
    void setMandalaRotation(float v) { setRare(&TRareFields::FMandalaRotation, v); }
    void setLayerID(int v) { FLayerID = v; }
    void setShowBezierOffsetSupport(bool v) { FShowBezierOffsetSupport = v; }
    void setPalletIndex(int v) { FPalletIndex = v; }
    void setExportStrokeDashToSVG(bool v) { FExportStrokeDashToSVG = v; }
    void setOpacity(float v) { setRare(&TRareFields::FOpacity, v); }
    void setTextStretch(float v) { setRare(&TRareFields::FTextStretch, v); }
    void setTextRadius(float v) { setRare(&TRareFields::FTextRadius, v); }
    void setCatalogGUID(const QUuid& v) { setRare(&TRareFields::FCatalogGUID, v); }
    void setThreadColor(TAlphaColor v) { FThreadColor = v; }
    void setCatalogRotation(float v) { setRare(&TRareFields::FCatalogRotation, v); }
    void setAlwaysShowStitchSimulator(bool v) { FAlwaysShowStitchSimulator = v; }
    void setCatalogScale(TPointF v) { setRare(&TRareFields::FCatalogScale, v); }
    void setTextFill(bool v) { setRare(&TRareFields::FTextFill, v); }

    // Replaces the outline and drops the caches.
    void setData(const TPathData& data);
    // For commands that move, turn or scale the outline in place: the caches
    // are dropped now, so the outline must be changed before the shape is
    // measured again.
    TPathData& mutableData() {
        resetBoundary();
        return FData;
    }
    // The outline's text form ("M1,2 L3,4 "); throws FormatError for a NaN or
    // an infinite coordinate rather than writing it.
    QString pathText() const { return FData.toText(); }
    // Sets the outline from its text form and drops the caches; throws
    // FormatError (outline unchanged) on malformed text.
    void setPathText(const QString& text);

    // ---- Small operations ---------------------------------------------------
    void copyPalletValuesFrom(const TVek_Path& src);
    // Drops the cached bounding box and Bézier key points.
    void resetBoundary();

    // ---- Builders -------------------------------------------------------------
    // Each drops the caches, sets the kind and the parameters and builds the
    // outline anew; none touches style, identifiers, layer, group or links.
    void drawLinePath(TPointF st, TPointF ep);
    // A sweep of 360 or more loses one turn (720 -> 360, 400 -> 40).
    void drawArcPath(TPointF center, TPointF radius, TPointF startPt, TPointF endPt, float SweepAngle);
    void drawEllipsePath(TPointF center, float width, float height);
    void drawBezierPath(TPointF st, TPointF cp1, TPointF cp2, TPointF ep);
    void drawDotPath(TPointF center, float radius);
    // Glyph outlines of tx laid out in a row (radius <= 0) or bent over the
    // top of a circle of that radius whose leftmost point is startPt. The
    // outline stays in curves.
    void drawTextPath(const QString& tx, TPointF startPt, float AFontSize, float ARotation,
                      const QString& FontFamily, float radius, float stretch);
    // The same with the glyphs from another source (tests use fixed glyphs).
    void drawTextPath(const QString& tx, TPointF startPt, float AFontSize, float ARotation,
                      const QString& FontFamily, float radius, float stretch, const TGlyphSource& glyphs);

    // Stitching holes. createStichPath is the entry every caller uses: it picks
    // the outline by the iron's blade letter ("D", "F", "L", "R"); a missing
    // iron or another letter builds no outline, but the centre, start point,
    // thickness, iron and rotation are still set.
    void createStichPath(TPointF center, bool IsInverted, TPrickingIronRef APrickingIron, float rotation,
                         float rulerLen);
    void setAsDiamondHole(TPointF pt, const TPrickingIron& PrickingIron, bool IsInverted, float rotation,
                          float rulerLen);
    void setAsFrenchHole(TPointF pt, const TPrickingIron& PrickingIron, bool IsInverted, float rotation,
                         float rulerLen);
    void setAsFlatHole(TPointF pt, const TPrickingIron& PrickingIron, float rotation, float rulerLen);
    void setAsRoundHole(TPointF pt, const TPrickingIron& PrickingIron, float rotation, float rulerLen);
    // Where the thread enters and leaves the hole, from its own fields.
    void calcStitchInOutPos();

    // True when the outline's last command is a close ("Z").
    bool fillPath() const;
    void flattenAndClean(float flatness);
    // Removes empty leading moves to the origin ("M0,0 M5,5 ..." -> "M5,5 ...").
    void cleanPathData();

    // ---- Geometry queries ---------------------------------------------------
    // Pieces of the outline flattened (on a copy) with 0.25: Left/Top the
    // start, Right/Bottom the end of each piece, not normalised. The closing
    // segment of a closed figure is not a piece.
    std::vector<TRectF> getIntervals(bool DoReverse) const;
    // The same walk over the stored outline, not flattened: suits outlines
    // that are already straight pieces (curves add nothing).
    std::vector<TPathInterval> getIntervalsFast(bool DoReverse) const;
    float calcTotalLength() const;
    // Length from piece fromIndex to piece toIndex (both included), walking by
    // direction (+1 or -1). NaN when the walk would pass an end of an open
    // outline (an ellipse wraps round), or when direction is 0 and the
    // indices differ.
    float calcLengthBetween(int fromIndex, int toIndex, int direction) const;
    // Length along the outline from a point on it to the end (+1) or the start (-1); 0 off the outline.
    float calcLengthFromAPoint(TPointF fromPt, int direction) const;
    float calcLengthFromAnIndex(int fromIndex, int direction) const;
    // Key points for snapping and editing (see the kinds), or with
    // forceEachPathPoints the points of the outline itself.
    TPointFArray getControlPoints(bool IncludeCenterForArc, bool forceEachPathPoints, bool DoBezierQuaters) const;
    // The box of the outline's points, cached until resetBoundary(). With
    // SetStartEndCenter a box computed afresh also becomes the start and end
    // points and the centre (mean of the points). An empty outline gives the
    // start-to-end rectangle, not cached.
    TRectF getBoundary(bool SetStartEndCenter);
    TRectF getBoundary() const;
    // Box of every move, line and curve point; (0, 0, 0, 0) for an empty outline. Not cached.
    TRectF getMinMaxRect() const;
    // Center(), storing what it computes (and for an "OTHER" the box as well).
    TPointF GetCenter();
    // Moves the outline so its box is centred on the origin; returns (0, 0).
    TPointF calcCenter();
    // First move point and the next point that differs from it; an output
    // without such a point is left unchanged.
    void getFirstTwoPoints(TPointF& pt1, TPointF& pt2) const;
    // Last point (pt2) and the nearest earlier point that differs from it (pt1).
    void getLastTwoPoints(TPointF& pt1, TPointF& pt2) const;

    struct TBezierNearest {
        float t = 0.0f;
        TPointF point;
    };
    // Nearest of 10001 samples of the cubic to pt.
    TBezierNearest findNearestBezierT(TPointF pt) const;

    // Slope and intercept of a LINE (y = a·x + b) and its vertical/horizontal flags.
    void calcLineParam();
    // Crossing of the infinite lines of two LINEs from their stored parameters;
    // nothing for parallel lines.
    std::optional<TPointF> calcCrossPointWith(const TVek_Path& line2) const;

    // The index of the piece of getIntervals(false) that holds rp, within a
    // cross-product tolerance (piece length × distance); the piece with the
    // smallest signed cross wins. Nothing when no piece holds it.
    std::optional<int> isOnPath(TPointF rp, float Threshold) const;
    bool inRange(TPointF rsp, TPointF rep, bool AllowPartial) const;
    bool isAPointInsideShape(TPointF pt) const;
    bool isInRect(TPointF rp) const;
    bool doesItIntersectWith(const TVek_Path& tp) const;
    bool isIdentical(const TVek_Path& p) const;

    // LINE, BEZIER, ARC: the outline runs the other way; ends, control points
    // and sweep are swapped (the start angle stays).
    void reversePath();
    // An ARC of more than 90 degrees is cut into n equal pieces of at most 90:
    // the first n - 1 are returned, this shape becomes the last.
    std::vector<TVek_Path> splitArc();
    // An ARC of at most 180 degrees becomes the BEZIER that approximates it.
    void convertArcToBezier();

private:
    void beginHoleOutline(TPointF pt, const QString& letter, float rotation, float rulerLen);
    // Fields most shapes leave at their start values: text, name, dimension
    // arrows, mandala membership and leather fill. They live in one block
    // shared by every shape that has not changed them, which keeps the record
    // of the common shapes (holes, lines, arcs) small.
    struct TRareFields : QSharedData {
        QString FText;
        QString FFontFamily = QStringLiteral("Meiryo UI");
        QString FName;
        QUuid FCatalogGUID;
        TPointF FMandalaCenter;
        TPointF FCatalogScale{1.0f, 1.0f};
        float FFontSize = 10.0f;
        float FTextStretch = 1.0f;
        float FTextRadius = 0.0f;
        float FArrowLen = 1.0f;
        float FMandalaRotation = 0.0f;
        float FOpacity = 0.5f;
        float FCatalogRotation = 0.0f;
        int FMandalaID = 0;
        int FMandalaSectionID = 0;
        int FNumMandalaSections = 0;
        bool FIsDimensionLine = false;
        bool FShowArrowSt = false;
        bool FShowArrowEd = false;
        bool FTextFill = true;
    };
    static const QSharedDataPointer<TRareFields>& defaultRareFields();
    // Stores without unsharing the block when the value is already there.
    template <typename T, typename V>
    void setRare(T TRareFields::*field, const V& v) {
        const TRareFields& current = *std::as_const(FRare);
        if (!(current.*field == v))
            FRare->*field = v;
    }

    bool isKind(const QString& k) const { return FShapeType == k; }
    void fillBezierQuarterCache() const;

    // Laid out by size to keep the record small.
    TPathData FData;
    TPrickingIronRef FPrickingIron;
    QSharedDataPointer<TRareFields> FRare;
    QString FShapeType;
    QString FStitchType;
    QUuid FGUID;

    TPointF FCenter;
    TPointF FStartPt;
    TPointF FEndPt;
    TPointF FBezierCp2;
    TPointF FBezierCp1;
    TPointF FClickedPoint;
    TPointF FStitchIn;
    TPointF FStitchOut;

    // Start, end and the points at one, two and three quarters of the arc
    // length of a BEZIER, once asked for; shared by copies, dropped by
    // resetBoundary().
    mutable std::shared_ptr<const std::array<TPointF, 5>> FControlPointsCache;
    mutable TRectF FBoundaryCache;
    // What a selection sums over many shapes (TShapeList::extentAt and
    // totalLengthAt). Only a shape list fills them, and it drops them each
    // time it hands the shape out for a change, so they hold while the shape
    // sits unchanged in a list or a snapshot.
    mutable TRectF FExtentCache;
    mutable float FLengthCache = 0.0f;

    TAlphaColor FColor = 0;
    TAlphaColor FThreadColor = 0xFFFFFFFF;  // all bits set: no thread colour
    float FRotation = 0.0f;
    float FWidth = 0.0f;
    float FHeight = 0.0f;
    float FThickness = 0.0f;
    float FLine_param_a = 0.0f;
    float FLine_param_b = 0.0f;
    float FSweepAngle = 0.0f;
    float FStartAngle = 0.0f;
    int FID = 0;
    int FGroupID = 0;
    int FPrevStitchID = -1;
    int FNextStitchID = -1;
    int FLayerID = 0;
    int FPalletIndex = 0;
    TStrokeDash FDash = TStrokeDash::Solid;

    bool FStitchInversed = false;
    bool FIsVerticalLine = false;
    bool FIsHorizontalLine = false;
    bool FIsSymmetryTarget = false;
    bool FShowBezierOffsetSupport = false;
    bool FExportStrokeDashToSVG = false;
    bool FAlwaysShowStitchSimulator = false;
    mutable bool FIsBoundaryCalculated = false;
    mutable bool FIsExtentCached = false;
    mutable bool FIsExtentEmpty = false;
    mutable bool FIsLengthCached = false;

    friend class TShapeList;
};

// Foot of the perpendicular from pt on the straight shape `line` (its start
// and end points). onLine tells whether the foot lies on the shape's outline.
struct TPerpendicularFoot {
    bool onLine = false;
    TPointF normal;    // unit vector from pt toward the foot's side of the line
    float distance = 0.0f;
    TPointF foot;
    explicit operator bool() const { return onLine; }
};
TPerpendicularFoot calcPerpendicularFoot(TPointF pt, const TVek_Path& line);

// The box a selection's boundary is made of: the shape's key points
// (getControlPoints without extras) and, unless it is a LINE, every line and
// curve point of its outline. Empty for a shape without key points.
std::optional<TRectF> keyPointExtentOf(const TVek_Path& shape);

// The box of what the shape draws, the extent that sizes, fits and places
// shapes: a line by its ends, a Bézier, an arc or an ellipse by its extreme
// points (not its control points, not its flattened outline), any other
// kind by what its outline draws, curves by their extremes. Nothing when it
// draws nothing, but a dot, hole or outline-less arc by its key points.
std::optional<TRectF> drawnExtentOf(const TVek_Path& shape);
