/*
 * Turns the raw pointer position into the end point or corner a new shape gets under fixed angles
 * and sizes. The functions keep no state, so equal inputs give equal results. For a line,
 * applyLineFixedAngleLength first asks calcLineDirection for a direction and then scales it to the
 * wanted length; the rectangle and ellipse functions stand alone and only replace coordinates.
 */
#include "tools/drawing_constraints.h"

#include "geometry/geometry_routines.h"

TLineDirection calcLineDirection(TPointF startPt, TPointF pointerPt, float angle, bool relative,
                                 std::span<const TLineAtPoint> linesAtStart, TPointF baseDir) {
    const TPointF toPointer = unitVector(startPt, pointerPt);
    bool found = false;
    TLineDirection best{toPointer, baseDir, 0.0f, false};
    float bestDistance = 0.0f;
    if (relative) {
        for (const TLineAtPoint& line : linesAtStart) {
            if (line.directions.empty())
                continue;
            // A crossing offers several directions: the one nearest the pointer's.
            TPointF base = line.directions.front();
            // A larger cosine means a smaller angle to the pointer's direction; on a tie the
            // earlier direction stays.
            float bestCos = cosBetweenVectors(base, toPointer);
            for (std::size_t i = 1; i < line.directions.size(); ++i) {
                const float c = cosBetweenVectors(line.directions[i], toPointer);
                if (c > bestCos) {
                    bestCos = c;
                    base = line.directions[i];
                }
            }
            const TPointF plus = rotatedUnitVector(base, angle);
            const TPointF minus = rotatedUnitVector(base, -angle);
            // The tips lie on a unit circle about startPt, so the nearer tip is the turn closer to
            // the pointer's direction, however far away the pointer is.
            const float dPlus = distanceBetween(startPt + plus, pointerPt);
            const float dMinus = distanceBetween(startPt + minus, pointerPt);
            const bool takeMinus = dMinus < dPlus;
            const float d = takeMinus ? dMinus : dPlus;
            // bestDistance starts at 0, so without found no first candidate could win.
            if (!found || d < bestDistance) {
                found = true;
                bestDistance = d;
                best = {takeMinus ? minus : plus, base, takeMinus ? -angle : angle, true};
            }
        }
    }
    return best;
}

TConstrainedLineEnd applyLineFixedAngleLength(const TDrawingOptions& options, TPointF startPt, TPointF endPt,
                                              std::span<const TLineAtPoint> linesAtStart) {
    const float angle = options.lineAngle;
    // An angle of 0 leaves the line free instead of locking it onto an existing line's direction.
    const bool relative = options.lineAngleMode == TDrawingOptions::TLineAngle::RelativeAngle && angle != 0.0f;
    const TLineDirection direction = calcLineDirection(startPt, endPt, angle, relative, linesAtStart);
    // Unfixed, the length is the full pointer distance, not its projection: start (0,0) and
    // pointer (3,4) give 5 along the chosen direction.
    const float length = options.lineLengthFixed ? options.lineLength : distanceBetween(startPt, endPt);
    return {startPt + direction.dir * length, direction};
}

TPointF applyRectFixedSize(const TDrawingOptions& options, std::span<const TPointF> clickedPoints, TPointF cornerPt) {
    if (clickedPoints.empty())
        return cornerPt;
    const TPointF first = clickedPoints.front();
    TPointF corner = cornerPt;
    // Each axis is replaced independently: first corner (10,20), fixed width 30 and pointer (0,50)
    // give (40,50).
    if (options.rectWidthFixed)
        corner.x = first.x + options.rectWidth;
    if (options.rectHeightFixed)
        corner.y = first.y + options.rectHeight;
    return corner;
}

TPointF applyEllipseFixedSize(const TDrawingOptions& options, TPointF centrePt, TPointF cornerPt) {
    if (!options.ellipseWidthFixed)
        return cornerPt;
    const float height = options.ellipseHeightFixed ? options.ellipseHeight : options.ellipseWidth;
    return {centrePt.x + options.ellipseWidth / 2.0f, centrePt.y + height / 2.0f};
}
