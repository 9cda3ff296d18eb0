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
TPointF turnQuarter(TPointF p) { return {-p.y, p.x}; }
TPointF mirrorX(TPointF p, float len) { return {float(double(len) - p.x), p.y}; }

template <typename Map>
void redrawBezier(TVek_Path& s, Map map) {
    s.drawBezierPath(map(s.StartPt()), map(s.BezierCp1()), map(s.BezierCp2()), map(s.EndPt()));
}
template <typename Map>
void redrawArc(TVek_Path& s, Map map, float sweep) {
    s.drawArcPath(map(s.GetCenter()), {s.Width(), s.Height()}, map(s.StartPt()), map(s.EndPt()), sweep);
}

void moveJigsawEdge(TVek_JigsawEdge& edge, TPointF offset) {
    auto by = [offset](TPointF p) { return p + offset; };
    redrawBezier(edge.FBezier1, by);
    redrawBezier(edge.FBezier2, by);
    redrawArc(edge.FLoop, by, edge.FLoop.SweepAngle());
}

}  // namespace

TVek_JigsawEdge::TVek_JigsawEdge(const TShapeStyle& style, int id)
    : FBezier1(makeShape(style, id)), FBezier2(makeShape(style, id + 1)), FLoop(makeShape(style, id + 2)) {}

QString checkJigsawSettings(const TJigsawSettings& s) {
    if (!(s.PieceLength >= kJigsawMinPieceLength && s.PieceLength <= kJigsawMaxPieceLength))
        return i18n::text(QStringLiteral("JIGSAW_ERR_PIECE_LENGTH"))
            .arg(double(kJigsawMinPieceLength))
            .arg(double(kJigsawMaxPieceLength));
    if (s.NumPiecesX < 1 || s.NumPiecesY < 1 || s.NumPiecesX > kJigsawMaxPieces || s.NumPiecesY > kJigsawMaxPieces)
        return i18n::text(QStringLiteral("JIGSAW_ERR_PIECE_COUNT")).arg(kJigsawMaxPieces);
    return {};
}

float drawJigsawKnob(float L, float k, TPointF P, TVek_Path& shape, TRandomGenerator& random) {
    const float theta = float(random.real() * 10.0 - 5.0 + 40.0);
    const TPointF E = rotatePointAroundCenter(P + TPointF(0.0f, k), theta, P);
    const TPointF h = rotatedUnitVector(unitVector(P, E), -90.0f);
    const double r2 = random.real();
    const float m = float(double(k) + double(k) * (r2 * 0.1 + 0.05));
    const TPointF C2{float(double(E.x) + double(h.x) * m), float(double(E.y) + double(h.y) * m)};
    const double r3 = random.real();
    const float v = float(double(L) * (r3 * 0.1 + 0.05));
    const double r4 = random.real();
    const float w = float(double(L) * (r4 * 0.2 + 0.2));
    shape.drawBezierPath({0.0f, 0.0f}, {w, v}, C2, E);
    return theta;
}

void mirrorJigsawBezier(TVek_Path& shape, float len, bool reverse) {
    const TPointF st = mirrorX(shape.StartPt(), len), c1 = mirrorX(shape.BezierCp1(), len),
                  c2 = mirrorX(shape.BezierCp2(), len), ep = mirrorX(shape.EndPt(), len);
    if (reverse)
        shape.drawBezierPath(ep, c2, c1, st);
    else
        shape.drawBezierPath(st, c1, c2, ep);
}

void redrawJigsawBezier(TVek_Path& shape) { redrawBezier(shape, flipY); }

void mirrorJigsawArc(TVek_Path& shape) { redrawArc(shape, flipY, -shape.SweepAngle()); }

TVek_JigsawEdge createJigsawEdge(float L, float b, float c, bool vertical, const TShapeStyle& style,
                                 TShapeIdCounter& ids, TRandomGenerator& random) {
    const int id = ids.newShapeID();
    ids.newShapeID();
    ids.newShapeID();
    TVek_JigsawEdge edge(style, id);
    const TPointF P{float(double(L) / 2.0), -float(double(L) * c)};
    const float k = float(double(L) * b);
    const float theta1 = drawJigsawKnob(L, k, P, edge.FBezier1, random);
    const float theta2 = drawJigsawKnob(L, k, P, edge.FBezier2, random);
    mirrorJigsawBezier(edge.FBezier2, L, true);
    edge.FLoop.drawArcPath(P, {k, k}, edge.FBezier1.EndPt(), edge.FBezier2.StartPt(),
                           float(360.0 - theta1 - theta2));
    if (random.below(2) == 0) {
        redrawJigsawBezier(edge.FBezier1);
        redrawJigsawBezier(edge.FBezier2);
        mirrorJigsawArc(edge.FLoop);
    }
    if (vertical) {
        redrawBezier(edge.FBezier1, turnQuarter);
        redrawBezier(edge.FBezier2, turnQuarter);
        redrawArc(edge.FLoop, turnQuarter, edge.FLoop.SweepAngle());
    }
    return edge;
}

std::vector<std::vector<TVek_Path>> makeJigsawPuzzle(const TJigsawSettings& s, const TShapeStyle& style,
                                                     TShapeIdCounter& ids, TRandomGenerator& random) {
    const float L = s.PieceLength;
    const int nx = s.NumPiecesX, ny = s.NumPiecesY;
    random.setSeed(std::uint32_t(s.Seed));
    random.below(2);  // drawn and left unused, as stored seeds expect

    // Every edge, the border too, so the draws depend only on the seed and the counts.
    std::map<std::pair<int, int>, TVek_JigsawEdge> horizontal, vertical;
    for (int j = 0; j <= ny; ++j) {
        for (int i = 0; i <= nx; ++i) {
            const TPointF offset{float(double(i) * L), float(double(j) * L)};
            if (i != nx) {
                TVek_JigsawEdge edge = createJigsawEdge(L, 0.15f, float(1.0 / 6.0), false, style, ids, random);
                moveJigsawEdge(edge, offset);
                horizontal.emplace(std::pair(i, j), std::move(edge));
            }
            if (j != ny) {
                TVek_JigsawEdge edge = createJigsawEdge(L, 0.15f, float(1.0 / 6.0), true, style, ids, random);
                moveJigsawEdge(edge, offset);
                vertical.emplace(std::pair(i, j), std::move(edge));
            }
        }
    }

    std::vector<std::vector<TVek_Path>> lines;
    auto addEdge = [&](std::vector<TVek_Path>& list, TVek_JigsawEdge& edge, bool border) {
        if (border) {
            TVek_Path line = makeShape(style, ids.newShapeID());
            line.drawLinePath(edge.FBezier1.StartPt(), edge.FBezier2.EndPt());
            list.push_back(std::move(line));
            return;
        }
        edge.FBezier1.updateId(ids.newShapeID());
        edge.FBezier2.updateId(ids.newShapeID());
        edge.FLoop.updateId(ids.newShapeID());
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
