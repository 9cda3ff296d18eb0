/*
 * Turns the box's typed measures into paths for cutting, scoring and engraving. readBoxValues
 * comes first and derives the inside dimensions and pin counts that drawing and checking work
 * from. boxEdges lists the joints as a table of edges; buildBoxPaths draws them through
 * addJointedEdge, while boxLineCount and checkBox walk the same list without drawing, so a change
 * to how an edge is drawn must be repeated in the count. The remaining functions put results into
 * words.
 */
#include "generators/box_joint.h"

#include "core/rounding.h"
#include "i18n/messages.h"

#include <cmath>

namespace {

// Draws with relative steps; each new point is formed in double precision
// from the stored single-precision current point. A move is written only
// when a line follows it, so runs of moves leave one point.
class EdgePen {
public:
    EdgePen(TPathData& path, TPointF d, TPointF n) : path_(path), d_(d), n_(n) {}

    // Only remembers the point; lineBy writes it. A move with no line after it leaves nothing in
    // the path.
    void moveTo(double x, double y) {
        cur_ = {float(x), float(y)};
        pendingMove_ = true;
    }
    // a·d + b·n from the current point.
    void lineBy(double a, double b) {
        if (pendingMove_)
            path_.moveTo(cur_);
        pendingMove_ = false;
        cur_ = step(a, b);
        path_.lineTo(cur_);
    }
    void moveBy(double a, double b) {
        cur_ = step(a, b);
        pendingMove_ = true;
    }

private:
    TPointF step(double a, double b) const {
        return {float(cur_.x + a * d_.x + b * n_.x), float(cur_.y + a * d_.y + b * n_.y)};
    }

    TPathData& path_;
    TPointF d_, n_;
    TPointF cur_;
    bool pendingMove_ = false;
};

float single(double x) { return float(x); }

// The lead runs of a row of N fingers on an edge of length L.
struct Leads {
    float in = 0, out = 0;
};
// The row takes N fingers and N − 1 gaps, all w wide, and the rest is halved: L = 39, w = 5, N = 3
// leaves (39 − 25) ÷ 2 = 7 at each end. A shift of 1 makes that 8 and 6.
Leads leadRuns(float L, float w, int N, float shift) {
    const float s = single((double(L) - (2.0 * N - 1.0) * w) / 2.0);
    return {single(double(s) + shift), single(double(s) - shift)};
}

}  // namespace

TBoxValues readBoxValues(const TBoxJointParams& p) {
    TBoxValues v;
    for (int i = 1; i <= 6; ++i)
        v.t[i] = p.PanelThickness[i - 1];
    v.W = p.BoxWidth;
    v.H = p.BoxHeight;
    v.D = p.BoxDepth;
    v.w = p.PinWidth;
    v.o = p.PinOverhang;
    v.k = p.Kerf;
    v.b = p.BottomOffset;
    v.go = p.GrooveOffset;
    v.gd = p.GrooveDepth;
    v.closed = p.ClosedBox;
    v.lid = p.Lid;
    for (int i = 1; i <= 5; ++i)
        v.use[i] = true;
    v.use[6] = p.ClosedBox;

    v.IW = single(double(single(double(v.W) - v.t[5])) - v.t[2]);
    v.IH = single(double(v.H) - v.t[1]);
    if (v.use[6])
        v.IH = single(double(v.IH) - v.t[6]);
    v.ID = single(double(single(double(v.D) - v.t[3])) - v.t[4]);
    // An open box has no board 6, so a[6] is 0 and drops out of the pin count along the height;
    // t[6] keeps its typed value, which the lid measures still need.
    for (int i = 1; i <= 6; ++i)
        v.a[i] = v.use[i] ? v.t[i] : 0.0f;

    v.Nw = pinCount(v.W, v.a[5], v.a[2], v.w);
    v.Nd = pinCount(v.D, v.a[3], v.a[4], v.w);
    v.Nh = pinCount(v.H, v.a[1], v.a[6], v.w);

    // Four decimals, ties to even, so that typed values such as 3 + 2 give exactly 5.
    if (!v.closed && v.lid == TBoxLid::WithSlidingLid)
        v.e = single(rounding::halfEven(double(v.t[6]) + v.go, 4));
    return v;
}

int pinCount(float len, float x, float y, float pinWidth) {
    const float r = single(double(len) - x - y);
    // n pins ask for (2n + 1)·w, which leaves at least one pin width before and after the row on
    // the inner length. With 45 − 3 − 3 = 39 and w = 5 this is 34 ÷ 10 = 3.4, so 3 pins.
    const double n = std::trunc((double(r) - pinWidth) / (2.0 * pinWidth));
    // The upper limit keeps the value within int before the cast; the lower one gives a short edge
    // one pin even if it does not fit, which checkBox then reports.
    return n < 1.0 ? 1 : int(std::min(n, 1.0e9));
}

TPointF panelOrigin(const TBoxValues& v, int board, float margin) {
    // Pins reach o past their board's cell, so the gap between cells grows by o to keep the
    // margin. With W 45, H 50, D 60, margin 5 and no overhang the bottom starts at (55, 55) and
    // the top at (160, 55).
    const double g = single(double(margin) + v.o);
    const double W = v.W, H = v.H, D = v.D;
    switch (board) {
    case bbBottom: return {single(H + g), single(H + g)};
    case bbRight: return {single(H + W + 2 * g), single(H + g)};
    case bbFront: return {single(H + g), single(H + D + 2 * g)};
    case bbBack: return {single(H + g), 0.0f};
    case bbLeft: return {0.0f, single(H + g)};
    case bbTop: return {single(2 * H + W + 3 * g), single(H + g)};
    default: return {};
    }
}

TRectF panelCell(const TBoxValues& v, int board, float margin) {
    const TPointF o = panelOrigin(v, board, margin);
    float cx = v.W, cy = v.D;
    if (board == bbRight || board == bbLeft)
        cx = v.H;
    else if (board == bbFront || board == bbBack)
        cy = v.H;
    return {o.x, o.y, single(double(o.x) + cx), single(double(o.y) + cy)};
}

std::vector<TBoxEdge> boxEdges(const TBoxValues& v) {
    const TPointF px{1, 0}, mx{-1, 0}, py{0, 1}, my{0, -1};
    const float W = v.W, H = v.H, D = v.D;
    const auto& a = v.a;
    const auto& t = v.t;
    const float Dfront = single(double(D) - a[3]);
    const float Wright = single(double(W) - a[2]);
    const float Wleft = single(double(W) - a[5]);
    const int Nw6 = v.closed ? v.Nw : 0, Nd6 = v.closed ? v.Nd : 0;
    // The front and back rows along the width sit where the bottom's and the
    // top's pins are, which are centred on the inner width.
    const float shift = single((double(a[5]) - a[2]) / 2.0);
    struct Row {
        int board, partner;
        TPointF start, d, n;
        float L, t, c, e;
        bool pins;
        int N;
        float shift;
    };
    // Each joint appears twice with the same N, once for the board with pins and once for the
    // board with slots; t is the partner's thickness. A pins edge stands back from the cell's
    // border by that thickness, so pins without overhang end on the border.
    const Row rows[] = {
        {bbBottom, bbBack, {a[5], a[4]}, px, my, v.IW, t[4], 0, 0, true, v.Nw, 0},
        {bbBottom, bbFront, {a[5], Dfront}, px, py, v.IW, t[3], 0, 0, true, v.Nw, 0},
        {bbBottom, bbRight, {Wright, a[4]}, py, px, v.ID, t[2], 0, 0, true, v.Nd, 0},
        {bbBottom, bbLeft, {a[5], a[4]}, py, mx, v.ID, t[5], 0, 0, true, v.Nd, 0},
        {bbRight, bbBack, {0, a[4]}, px, my, H, t[4], 0, 0, true, v.Nh, 0},
        {bbRight, bbFront, {0, Dfront}, px, py, H, t[3], 0, 0, true, v.Nh, 0},
        {bbRight, bbTop, {H, a[4]}, py, mx, v.ID, t[6], 0, 0, false, Nd6, 0},
        {bbRight, bbBottom, {0, a[4]}, py, px, v.ID, t[1], v.b, 0, false, v.Nd, 0},
        {bbFront, bbBottom, {0, 0}, px, py, W, t[1], v.b, 0, false, v.Nw, shift},
        {bbFront, bbTop, {0, H}, px, my, W, t[6], 0, v.e, false, Nw6, shift},
        {bbFront, bbRight, {W, 0}, py, mx, H, t[2], 0, v.e, false, v.Nh, 0},
        {bbFront, bbLeft, {0, 0}, py, px, H, t[5], 0, v.e, false, v.Nh, 0},
        {bbBack, bbTop, {0, 0}, px, py, W, t[6], 0, 0, false, Nw6, shift},
        {bbBack, bbBottom, {0, H}, px, my, W, t[1], v.b, 0, false, v.Nw, shift},
        {bbBack, bbRight, {W, 0}, py, mx, H, t[2], 0, 0, false, v.Nh, 0},
        {bbBack, bbLeft, {0, 0}, py, px, H, t[5], 0, 0, false, v.Nh, 0},
        {bbLeft, bbBack, {0, a[4]}, px, my, H, t[4], 0, 0, true, v.Nh, 0},
        {bbLeft, bbFront, {0, Dfront}, px, py, H, t[3], 0, 0, true, v.Nh, 0},
        {bbLeft, bbBottom, {H, a[4]}, py, mx, v.ID, t[1], v.b, 0, false, v.Nd, 0},
        {bbLeft, bbTop, {0, a[4]}, py, px, v.ID, t[6], 0, 0, false, Nd6, 0},
        {bbTop, bbBack, {a[2], a[4]}, px, my, v.IW, t[4], 0, 0, true, v.Nw, 0},
        {bbTop, bbFront, {a[2], Dfront}, px, py, v.IW, t[3], 0, 0, true, v.Nw, 0},
        {bbTop, bbLeft, {Wleft, a[4]}, py, px, v.ID, t[5], 0, 0, true, v.Nd, 0},
        {bbTop, bbRight, {a[2], a[4]}, py, mx, v.ID, t[2], 0, 0, true, v.Nd, 0},
    };
    std::vector<TBoxEdge> edges;
    edges.reserve(24);
    int row = 0;
    for (const Row& r : rows) {
        ++row;
        // The top's four rows stand last, so an open box stops here with 20 edges; its lid is
        // drawn separately by buildBoxPaths.
        if (r.board == bbTop && !v.closed)
            break;
        edges.push_back({row, r.board, r.partner, r.start, r.d, r.n, r.L, r.t, r.c, r.e, r.pins, r.N,
                         r.N > 0 ? r.shift : 0.0f});
    }
    return edges;
}

void addJointedEdge(TPathData& path, const TJointStyle& style, TPointF P, TPointF d, TPointF n, float L,
                    float t, float c, float e, bool pins, int N, float shift) {
    const double k = style.k, w = style.w;
    EdgePen pen(path, d, n);
    auto startAt = [&](double along, double across, double up = 0.0) {
        pen.moveTo(P.x + along * d.x + across * n.x, P.y + along * d.y + across * n.y - up);
    };
    if (N <= 0) {
        // The shortening lowers a plain edge along y whatever its direction.
        startAt(-k, -k, e);
        pen.lineBy(double(L) + 2 * k, 0);
        return;
    }
    const Leads s = leadRuns(L, style.w, N, shift);
    // For pins n points away from the board, so starting at +k moves the outline outward. Pins are
    // drawn 2k wider and gaps 2k narrower: with both leads present, the first pin runs from in − k
    // to in + w + k and the edge ends at L + k.
    if (pins) {
        const double depth = double(t) + style.o;
        startAt(-k, k);
        if (s.in > 0)
            pen.lineBy(s.in, 0);
        for (int i = 0; i < N; ++i) {
            if (i > 0)
                pen.lineBy(w - 2 * k, 0);
            pen.lineBy(0, depth);
            pen.lineBy(w + 2 * k, 0);
            pen.lineBy(0, -depth);
        }
        if (s.out > 0)
            pen.lineBy(s.out, 0);
        return;
    }
    if (c <= 0) {
        // For slots n points into the board, so −k is outward. Widths change the opposite way to
        // the pins: w = 5 and k = 0.1 give slots of 4.8 and gaps of 5.2, against pins of 5.2 and
        // gaps of 4.8.
        startAt(-k, -k);
        if (s.in > 0)
            pen.lineBy(double(s.in) + 2 * k, 0);
        for (int i = 0; i < N; ++i) {
            if (i > 0)
                pen.lineBy(w + 2 * k, 0);
            pen.lineBy(0, t);
            pen.lineBy(w - 2 * k, 0);
            pen.lineBy(0, -double(t));
        }
        // e comes off the lead-out, which ends the edge at L + k − e; the front's side edges thus
        // meet its lowered top edge.
        if (s.out > 0)
            pen.lineBy(double(s.out) - e + 2 * k, 0);
        return;
    }
    // Inset slots: a straight edge, then one closed hole per slot, each k inside
    // its nominal extent on every side (also when the row has no lead-in).
    startAt(-k, -k);
    pen.lineBy(double(L) + 2 * k, 0);
    startAt(k, double(c) - k);
    // The two moves together put the pen at (in + k, c + k), the near corner of the first hole;
    // only this last point is written.
    pen.moveBy(s.in > 0 ? double(s.in) : 0.0, 2 * k);
    const double holeDepth = double(t) - 2 * k, holeWidth = w - 2 * k;
    for (int i = 0; i < N; ++i) {
        if (i > 0)
            pen.moveBy(w + 2 * k, 0);
        pen.lineBy(0, holeDepth);
        pen.lineBy(holeWidth, 0);
        pen.lineBy(0, -holeDepth);
        pen.lineBy(-holeWidth, 0);
        pen.moveBy(holeWidth, 0);
    }
}

TBoxPaths buildBoxPaths(const TBoxValues& v) {
    TBoxPaths out;
    const TJointStyle style{v.k, v.w, v.o};
    const float margin = 5.0f;
    for (const TBoxEdge& edge : boxEdges(v)) {
        const TPointF o = panelOrigin(v, edge.board, margin);
        const TPointF P{single(double(o.x) + edge.start.x), single(double(o.y) + edge.start.y)};
        addJointedEdge(out.CutPath, style, P, edge.d, edge.n, edge.L, edge.t, edge.c, edge.e, edge.pins,
                       edge.N, edge.shift);
    }
    if (v.closed || v.lid == TBoxLid::NoLid)
        return out;

    const TPointF O6 = panelOrigin(v, bbTop, margin);
    const double k = v.k, W = v.W, D = v.D, IW = v.IW, ID = v.ID;
    const double t2 = v.t[2], t3 = v.t[3], t4 = v.t[4], t5 = v.t[5], t6 = v.t[6];
    auto polyline = [](TPathData& path, double x, double y, std::initializer_list<std::pair<double, double>> steps) {
        TPointF cur{float(x), float(y)};
        path.moveTo(cur);
        for (const auto& [dx, dy] : steps) {
            cur = {float(cur.x + dx), float(cur.y + dy)};
            path.lineTo(cur);
        }
    };
    auto cross = [](TPathData& path, double qx, double qy) {
        path.moveTo({float(qx - 2), float(qy - 2)});
        path.lineTo({float(qx + 2), float(qy + 2)});
        path.moveTo({float(qx + 2), float(qy - 2)});
        path.lineTo({float(qx - 2), float(qy + 2)});
    };

    if (v.lid == TBoxLid::WithLid) {
        // Two plates lie one below the other in the top's place: the outer is W by D, the inner IW
        // by ID, each enlarged by the kerf. The scored outline on the outer plate marks the inner
        // one's nominal size.
        const double x0 = double(O6.x) - k, y0 = double(O6.y) - k;
        polyline(out.CutPath, x0, y0, {{W + 2 * k, 0}, {0, D + 2 * k}, {-W - 2 * k, 0}, {0, -D - 2 * k}});
        polyline(out.ScorePath, x0 + t2, y0 + t4, {{IW, 0}, {0, ID}, {-IW, 0}, {0, -ID}});
        cross(out.ScorePath, x0 + W / 2, y0 + D / 2);
        const double y1 = y0 + D + 5;
        polyline(out.CutPath, x0 + t2, y1 + t4,
                 {{IW + 2 * k, 0}, {0, ID + 2 * k}, {-IW - 2 * k, 0}, {0, -ID - 2 * k}});
        cross(out.ScorePath, x0 + W / 2, y1 + D / 2);
        return out;
    }

    const double go = v.go, gd = v.gd;
    // The outline runs round a front part, W wide and t3 deep, and the tongue behind it, which is
    // gd larger than the inside at both sides and the back. The steps add up to zero both ways, so
    // a change to one needs its counterpart. With 3 mm boards, W 45, D 60, gd 1.4 and no kerf the
    // tongue is 41.8 by 55.4.
    polyline(out.CutPath, double(O6.x) + W + 2 * k, double(O6.y) + D + 2 * k,
             {{-W - 2 * k, 0},
              {0, -(t3 + 2 * k)},
              {t5 - gd, 0},
              {0, -(D - t3 - t4 + gd)},
              {IW + 2 * k + 2 * gd, 0},
              {0, ID + gd},
              {t2 - gd, 0},
              {0, t3 + 2 * k}});
    polyline(out.CutPath, O6.x, double(O6.y) + D + 5,
             {{W + 2 * k, 0}, {0, go + 2 * k}, {-W - 2 * k, 0}, {0, -go - 2 * k}});
    // The back's groove lies behind the lid's tongue, which starts gd left of the left board.
    const TPointF O4 = panelOrigin(v, bbBack, margin), O2 = panelOrigin(v, bbRight, margin),
                  O5 = panelOrigin(v, bbLeft, margin);
    // The grooves leave 0.1 mm of play on either side of the lid: a 3 mm lid gets a 3.2 mm groove.
    const double grooveLen = IW + 2 * gd + 0.2, grooveWidth = t6 + 0.2;
    polyline(out.EngravePath, double(O4.x) + t5 - gd - 0.1, double(O4.y) + go - 0.1,
             {{grooveLen, 0}, {0, grooveWidth}, {-grooveLen, 0}, {0, -grooveWidth}});
    // The right board lies with its top edge at x = H and the left board with its top edge at x =
    // 0, so go is measured back from H here and forward from 0 below.
    polyline(out.EngravePath, double(O2.x) + v.H - go + 0.1, double(O2.y) + t4,
             {{0, ID}, {-grooveWidth, 0}, {0, -ID}, {grooveWidth, 0}});
    polyline(out.EngravePath, double(O5.x) + go - 0.1, double(O5.y) + t4,
             {{0, ID}, {grooveWidth, 0}, {0, -ID}, {-grooveWidth, 0}});
    return out;
}

// Must follow the branches of addJointedEdge, including its tests on the leads. The default closed
// box has 3, 4 and 3 pins along width, depth and height; a row of 3 makes 13 lines and one of 4
// makes 17, so its 24 edges make 16·13 + 8·17 = 344.
qsizetype boxLineCount(const TBoxValues& v) {
    qsizetype lines = 0;
    for (const TBoxEdge& edge : boxEdges(v)) {
        const qsizetype N = edge.N;
        if (N <= 0) {
            lines += 1;
        } else if (!edge.pins && edge.c > 0) {
            lines += 1 + 4 * N;
        } else {
            const Leads s = leadRuns(edge.L, v.w, edge.N, edge.shift);
            lines += (s.in > 0) + (s.out > 0) + 3 * N + (N - 1);
        }
    }
    if (!v.closed && v.lid == TBoxLid::WithLid)
        lines += 8 + 8;  // two plates; glue outline and two crosses
    else if (!v.closed && v.lid == TBoxLid::WithSlidingLid)
        lines += 8 + 4 + 12;  // lid, strip; three grooves
    return lines;
}

TBoxProblem checkBox(const TBoxValues& v) {
    TBoxProblem problem;
    for (const TBoxEdge& edge : boxEdges(v)) {
        // Equality is refused too, since no lead would remain: one 5 mm pin on a 5 mm edge gives 5
        // ≥ 5.
        if (edge.N > 0 && (2.0 * edge.N - 1.0) * v.w >= edge.L) {
            problem.kind = TBoxProblemKind::FingerRowTooLong;
            problem.edgeRow = edge.row;
            problem.board = edge.board;
            problem.partner = edge.partner;
            return problem;
        }
    }
    // With t6 = 3, go = 2 and t1 = 3 the height must be more than 8.
    if (!v.closed && v.lid == TBoxLid::WithSlidingLid && double(v.t[6]) + v.go >= double(v.H) - v.t[1]) {
        problem.kind = TBoxProblemKind::SlidingLidTooLow;
        return problem;
    }
    const qsizetype lines = boxLineCount(v);
    if (lines > kBoxMaxLines) {
        problem.kind = TBoxProblemKind::TooManyLines;
        problem.lines = lines;
    }
    return problem;
}

QString boxBoardName(int board) {
    static const char* const keys[] = {"lblBJ_Bottom", "lblBJ_Right", "lblBJ_Front",
                                       "lblBJ_Back", "lblBJ_Left", "lblBJ_Top"};
    if (board < 1 || board > 6)
        return {};
    QString name = i18n::text(QString::fromLatin1(keys[board - 1]));
    while (name.endsWith(u':') || name.endsWith(u'\uFF1A'))
        name.chop(1);
    return name.trimmed();
}

QString boxProblemText(const TBoxProblem& problem) {
    switch (problem.kind) {
    case TBoxProblemKind::None: return {};
    case TBoxProblemKind::FingerRowTooLong:
        // Both names go in with one call, so a place marker inside a name is not itself replaced.
        return i18n::text(QStringLiteral("BJ_ERR_ROW_TOO_LONG"))
            .arg(boxBoardName(problem.board), boxBoardName(problem.partner));
    case TBoxProblemKind::SlidingLidTooLow: return i18n::text(QStringLiteral("BJ_ERR_SLIDING_LID_TOO_LOW"));
    case TBoxProblemKind::TooManyLines:
        return i18n::text(QStringLiteral("BJ_ERR_TOO_MANY_LINES")).arg(problem.lines).arg(kBoxMaxLines);
    }
    return {};
}

float shownInnerHeight(const TBoxValues& v) {
    if (v.closed || v.lid == TBoxLid::NoLid)
        return v.IH;
    // IH of an open box is H − t1, so what closes it still has to come off: H 50 and 3 mm boards
    // give 47, then 44 under a lid or, with go 2, 42 under a sliding lid.
    if (v.lid == TBoxLid::WithLid)
        return single(double(v.IH) - v.t[6]);
    return single(double(v.IH) - v.t[6] - v.go);
}

QString boxInnerDimensionText(const TBoxValues& v, const TLengthFormatSettings& settings) {
    auto len = [&](float mm) { return formatLength(mm, settings, true, false); };
    return i18n::text(QStringLiteral("BJ_STR_INNER_DIM"))
        + QStringLiteral(" %1%2 / %3%4 / %5%6")
              .arg(i18n::text(QStringLiteral("Width=")), len(v.IW), i18n::text(QStringLiteral("Height=")),
                   len(shownInnerHeight(v)), i18n::text(QStringLiteral("Depth=")), len(v.ID));
}
