/*
 * Generates the cut lines of a jigsaw puzzle from a seeded random generator. An edge is first
 * worked out as bare points in its own frame: two neck curves, the second a mirrored one, and an
 * arc for the knob's head, then perhaps flipped and, for a vertical edge, turned. makeJigsawPuzzle
 * builds the edges in a fixed order, shifts them to their grid places and only then draws shapes
 * and gathers them by row and column. Adding, dropping or reordering a random draw changes what a
 * given seed yields.
 */
#include "generators/jigsaw.h"

#include "geometry/geometry_routines.h"
#include "i18n/messages.h"

#include <map>
#include <utility>

namespace {

constexpr int kFlattenedPalletIndex = 36;

TVek_Path makeShape(const TShapeStyle& style, int id) {
    return TVek_Path(style.palletIndex, style.color, style.thickness, style.dash, id);
}

TPointF flipY(TPointF p) { return {p.x, -p.y}; }
// Takes (L, 0) to (0, L), so a horizontal edge becomes one that runs along y from the same corner.
TPointF turnQuarter(TPointF p) { return {-p.y, p.x}; }
TPointF mirrorX(TPointF p, float len) { return {float(double(len) - p.x), p.y}; }

// An edge by its defining points: the shapes are drawn from these once the
// edge is in place, so each outline is flattened only once.
struct Bezier {
    TPointF st, c1, c2, ep;
    template <typename Map>
    Bezier mapped(Map map) const { return {map(st), map(c1), map(c2), map(ep)}; }
    void draw(TVek_Path& shape) const { shape.drawBezierPath(st, c1, c2, ep); }
};
struct Arc {
    TPointF center, radius, st, ep;
    float sweep = 0;
    // The sweep is passed in because it depends on the kind of map: a reflection reverses its
    // sign, while a shift or a turn keeps it.
    template <typename Map>
    Arc mapped(Map map, float newSweep) const { return {map(center), radius, map(st), map(ep), newSweep}; }
    void draw(TVek_Path& shape) const { shape.drawArcPath(center, radius, st, ep, sweep); }
};
struct EdgePoints {
    Bezier b1, b2;
    Arc loop;
    // For shifts and turns only: the sweep is kept, so a reflection done here would leave the arc
    // running the wrong way round.
    template <typename Map>
    void map(Map m) {
        b1 = b1.mapped(m);
        b2 = b2.mapped(m);
        loop = loop.mapped(m, loop.sweep);
    }
};

Bezier bezierOf(const TVek_Path& s) { return {s.StartPt(), s.BezierCp1(), s.BezierCp2(), s.EndPt()}; }

Bezier mirroredBezier(const Bezier& b, float len, bool reverse) {
    const Bezier m = b.mapped([len](TPointF p) { return mirrorX(p, len); });
    // Reversed, the mirrored half runs from the neck to (len, 0) instead of back from there, so
    // the edge still ends at its far corner.
    return reverse ? Bezier{m.ep, m.c2, m.c1, m.st} : m;
}

// The four draws of one knob half: the Bézier from (0, 0) to the neck point.
Bezier knobHalf(float L, float k, TPointF P, float& theta, TRandomGenerator& random) {
    // A draw of 0.5 gives 40 degrees. Each draw in this function has its own statement, which
    // fixes their order; as arguments of one call they could be evaluated in any order.
    theta = float(random.real() * 10.0 - 5.0 + 40.0);
    // Starts at the circle's point nearest the edge line and turns it about P, so E stays on the
    // circle. For L = 30 with the puzzle's ratios, P is (15, -5), k is 4.5 and the turn starts
    // from (15, -0.5).
    const TPointF E = rotatePointAroundCenter(P + TPointF(0.0f, k), theta, P);
    // At right angles to the radius, so C2 lies on the circle's tangent at E and the neck runs
    // into the arc without a corner.
    const TPointF h = rotatedUnitVector(unitVector(P, E), -90.0f);
    const double r2 = random.real();
    const float m = float(double(k) + double(k) * (r2 * 0.1 + 0.05));
    const TPointF C2{float(double(E.x) + double(h.x) * m), float(double(E.y) + double(h.y) * m)};
    const double r3 = random.real();
    // P has a negative y and v is positive, so the curve first dips away from the knob. With L =
    // 30 and draws of 0.5, v is 3 and w is 9.
    const float v = float(double(L) * (r3 * 0.1 + 0.05));
    const double r4 = random.real();
    const float w = float(double(L) * (r4 * 0.2 + 0.2));
    return {{0.0f, 0.0f}, {w, v}, C2, E};
}

// Steps 2 to 6 of an edge: the knob, the flip on a draw of 0, the quarter turn.
EdgePoints edgePoints(float L, float b, float c, bool vertical, TRandomGenerator& random) {
    const TPointF P{float(double(L) / 2.0), -float(double(L) * c)};
    const float k = float(double(L) * b);
    float theta1 = 0, theta2 = 0;
    EdgePoints e;
    e.b1 = knobHalf(L, k, P, theta1, random);
    // The mirror axis is x = L / 2, where P lies, so the second neck ends on the same circle
    // although its own draws make it differ from the first.
    e.b2 = mirroredBezier(knobHalf(L, k, P, theta2, random), L, true);
    // The arc covers the circle except the opening between the necks: with both angles at 40 it
    // sweeps 280 degrees.
    e.loop = {P, {k, k}, e.b1.ep, e.b2.st, float(360.0 - theta1 - theta2)};
    if (random.below(2) == 0) {
        e.b1 = e.b1.mapped(flipY);
        e.b2 = e.b2.mapped(flipY);
        e.loop = e.loop.mapped(flipY, -e.loop.sweep);
    }
    if (vertical)
        e.map(turnQuarter);
    return e;
}

void drawEdge(TVek_JigsawEdge& edge, const EdgePoints& e) {
    e.b1.draw(edge.FBezier1);
    e.b2.draw(edge.FBezier2);
    e.loop.draw(edge.FLoop);
}

}  // namespace

TVek_JigsawEdge::TVek_JigsawEdge(const TShapeStyle& style, int id)
    : FBezier1(makeShape(style, id)), FBezier2(makeShape(style, id + 1)), FLoop(makeShape(style, id + 2)) {}

QString checkJigsawSettings(const TJigsawSettings& s) {
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too.
    if (!(s.PieceLength >= kJigsawMinPieceLength && s.PieceLength <= kJigsawMaxPieceLength))
        return i18n::text(QStringLiteral("JIGSAW_ERR_PIECE_LENGTH"))
            .arg(double(kJigsawMinPieceLength))
            .arg(double(kJigsawMaxPieceLength));
    if (s.NumPiecesX < 1 || s.NumPiecesY < 1 || s.NumPiecesX > kJigsawMaxPieces || s.NumPiecesY > kJigsawMaxPieces)
        return i18n::text(QStringLiteral("JIGSAW_ERR_PIECE_COUNT")).arg(kJigsawMaxPieces);
    // A length typed in inches may come back a hair above a round millimetre figure.
    const double limit = double(kJigsawMaxPuzzleSize) + 1e-3;
    // The counts and the length can each be allowed and still be too much together: 50 pieces of
    // 100 fit exactly, 50 pieces of 101 make 5050 and are refused.
    if (double(s.NumPiecesX) * s.PieceLength > limit || double(s.NumPiecesY) * s.PieceLength > limit)
        return i18n::text(QStringLiteral("JIGSAW_ERR_PUZZLE_SIZE")).arg(double(kJigsawMaxPuzzleSize));
    return {};
}

float drawJigsawKnob(float L, float k, TPointF P, TVek_Path& shape, TRandomGenerator& random) {
    float theta = 0;
    knobHalf(L, k, P, theta, random).draw(shape);
    return theta;
}

void mirrorJigsawBezier(TVek_Path& shape, float len, bool reverse) {
    mirroredBezier(bezierOf(shape), len, reverse).draw(shape);
}

void redrawJigsawBezier(TVek_Path& shape) { bezierOf(shape).mapped(flipY).draw(shape); }

void mirrorJigsawArc(TVek_Path& shape) {
    const Arc arc{shape.StoredCenter(), {shape.Width(), shape.Height()}, shape.StartPt(), shape.EndPt(),
                  shape.SweepAngle()};
    arc.mapped(flipY, -arc.sweep).draw(shape);
}

TVek_JigsawEdge createJigsawEdge(float L, float b, float c, bool vertical, const TShapeStyle& style,
                                 TShapeIdCounter& ids, TRandomGenerator& random) {
    // The edge numbers its shapes id, id + 1 and id + 2, which is why two more identifiers are
    // taken and dropped here.
    const int id = ids.newShapeID();
    ids.newShapeID();
    ids.newShapeID();
    TVek_JigsawEdge edge(style, id);
    drawEdge(edge, edgePoints(L, b, c, vertical, random));
    return edge;
}

std::vector<std::vector<TVek_Path>> makeJigsawPuzzle(const TJigsawSettings& s, const TShapeStyle& style,
                                                     TShapeIdCounter& ids, TRandomGenerator& random) {
    const float L = s.PieceLength;
    const int nx = s.NumPiecesX, ny = s.NumPiecesY;
    // A negative seed wraps to its unsigned counterpart, -1 to 4294967295, so it is as usable as a
    // positive one.
    random.setSeed(std::uint32_t(s.Seed));
    random.below(2);  // drawn and left unused, as stored seeds expect

    // Every edge, the border too, so the draws depend only on the seed and the counts.
    struct Built {
        EdgePoints points;
        int id = 0;
    };
    std::map<std::pair<int, int>, Built> horizontal, vertical;
    auto build = [&](int i, int j, bool isVertical) {
        // These identifiers do not reach the finished shapes, since addEdge assigns fresh ones,
        // but taking them advances the counter and so affects the later numbers.
        const int id = ids.newShapeID();
        ids.newShapeID();
        ids.newShapeID();
        Built edge{edgePoints(L, 0.15f, float(1.0 / 6.0), isVertical, random), id};
        const TPointF offset{float(double(i) * L), float(double(j) * L)};
        edge.points.map([offset](TPointF p) { return p + offset; });
        return edge;
    };
    // Both loops run one past the piece count to reach the far border, and each grid point builds
    // its horizontal edge before its vertical one. A puzzle of 2 by 2 pieces gets 6 edges of each
    // kind.
    for (int j = 0; j <= ny; ++j) {
        for (int i = 0; i <= nx; ++i) {
            if (i != nx)
                horizontal.emplace(std::pair(i, j), build(i, j, false));
            if (j != ny)
                vertical.emplace(std::pair(i, j), build(i, j, true));
        }
    }

    std::vector<std::vector<TVek_Path>> lines;
    auto addEdge = [&](std::vector<TVek_Path>& list, const Built& built, bool border) {
        // A flat border edge keeps only its two corners; its knob was drawn all the same, so
        // FlatEdge does not alter the inner edges.
        if (border) {
            TVek_Path line = makeShape(style, ids.newShapeID());
            line.drawLinePath(built.points.b1.st, built.points.b2.ep);
            list.push_back(std::move(line));
            return;
        }
        TVek_JigsawEdge edge(style, built.id);
        drawEdge(edge, built.points);
        edge.FBezier1.updateId(ids.newShapeID());
        edge.FBezier2.updateId(ids.newShapeID());
        edge.FLoop.updateId(ids.newShapeID());
        // Without flattening, finishLine sets one group for the whole list over this one; with
        // flattening only the path data is carried on.
        const int group = ids.newShapeID();
        for (TVek_Path* shape : {&edge.FBezier1, &edge.FBezier2, &edge.FLoop}) {
            shape->setGroupID(group);
            list.push_back(std::move(*shape));
        }
    };
    auto finishLine = [&](std::vector<TVek_Path>&& list) {
        if (!s.FlattenPath) {
            const int group = ids.newShapeID();
            for (TVek_Path& shape : list)
                shape.setGroupID(group);
            lines.push_back(std::move(list));
            return;
        }
        TPathData joined;
        for (const TVek_Path& shape : list)
            joined.append(shape.Data());
        TVek_Path outline(kFlattenedPalletIndex, style.color, style.thickness, style.dash, ids.newShapeID());
        outline.setData(joined);
        outline.setShapeType(shape_kind::Other);
        // Asked for after setData, as the box comes from the joined data. An outline of many parts
        // has no natural ends, so the box corners serve as start and end.
        const TRectF box = outline.getBoundary();
        outline.setStartPt(box.topLeft());
        outline.setEndPt(box.bottomRight());
        outline.setCenter({float((double(box.left) + box.right) / 2.0), float((double(box.top) + box.bottom) / 2.0)});
        lines.push_back({std::move(outline)});
    };
    for (int j = 0; j <= ny; ++j) {
        std::vector<TVek_Path> list;
        for (int i = 0; i < nx; ++i)
            addEdge(list, horizontal.at({i, j}), s.FlatEdge && (j == 0 || j == ny));
        finishLine(std::move(list));
    }
    for (int i = 0; i <= nx; ++i) {
        std::vector<TVek_Path> list;
        for (int j = 0; j < ny; ++j)
            addEdge(list, vertical.at({i, j}), s.FlatEdge && (i == 0 || i == nx));
        finishLine(std::move(list));
    }
    return lines;
}
