#pragma once

#include "core/geometry_types.h"
#include "core/length_format.h"
#include "geometry/path_data.h"

#include <QString>

#include <array>
#include <vector>

// The finger-jointed box: six boards laid out flat for a laser cutter, their
// outlines moved outward by the kerf. Lengths are millimetres, stored in
// single precision; sums of several terms are formed in double precision.

// Boards are numbered like a die's faces, opposite boards adding up to 7.
enum TBoxBoard : int { bbBottom = 1, bbRight = 2, bbFront = 3, bbBack = 4, bbLeft = 5, bbTop = 6 };

// What closes an open box.
enum class TBoxLid { NoLid, WithLid, WithSlidingLid };

// The dialog's inputs, in millimetres.
struct TBoxJointParams {
    float BoxWidth = 45.0f;   // W, left to right
    float BoxHeight = 50.0f;  // H, bottom to top
    float BoxDepth = 60.0f;   // D, back to front
    std::array<float, 6> PanelThickness{3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f};  // boards 1 to 6
    float PinWidth = 5.0f;
    float PinOverhang = 0.0f;
    float Kerf = 0.0f;
    float BottomOffset = 0.0f;
    float GrooveOffset = 2.0f;  // sliding lid: top edge of the walls to the groove
    float GrooveDepth = 1.4f;
    bool ClosedBox = true;
    TBoxLid Lid = TBoxLid::NoLid;  // ignored for a closed box
};

// The ranges the dialog's boxes accept. Within them no box has more than
// kBoxMaxLines lines once checkBox agrees (the worst cube, 10,000 mm with
// 5 mm pins, has about 96,000).
struct TBoxRange {
    float min, max;
};
inline constexpr TBoxRange kBoxSizeRange{1.0f, 10000.0f};        // W, H, D
inline constexpr TBoxRange kBoxPinWidthRange{1.0f, 10000.0f};
inline constexpr TBoxRange kBoxPinOverhangRange{0.0f, 100.0f};
inline constexpr TBoxRange kBoxBottomOffsetRange{0.0f, 10.0f};
inline constexpr TBoxRange kBoxThicknessRange{0.1f, 10000.0f};
inline constexpr TBoxRange kBoxKerfRange{0.0f, 5.0f};
inline constexpr TBoxRange kBoxGrooveRange{0.0f, 5.0f};          // offset and depth
inline constexpr qsizetype kBoxMaxLines = 100000;

// The inputs with everything derived from them. Arrays are indexed by board, 1 to 6.
struct TBoxValues {
    float W = 0, H = 0, D = 0;
    std::array<float, 7> t{};     // thickness as typed
    std::array<bool, 7> use{};    // the board exists (6 only for a closed box)
    std::array<float, 7> a{};     // t for a board that exists, else 0
    float IW = 0, IH = 0, ID = 0;  // inside dimensions
    float w = 0, o = 0, k = 0, b = 0, go = 0, gd = 0;
    float e = 0;                  // how far the front's top edge is lowered for a sliding lid
    int Nw = 1, Nd = 1, Nh = 1;   // pins along the width, depth and height
    bool closed = true;
    TBoxLid lid = TBoxLid::NoLid;
};

TBoxValues readBoxValues(const TBoxJointParams& params);

// Pins along an edge of length len between end boards of thicknesses x and y:
// (len − x − y − w) ÷ 2w truncated, at least 1.
int pinCount(float len, float x, float y, float pinWidth);

// Top-left corner of a board's cell in the flat layout (the bottom in the middle,
// back above, front below, left and right beside it, the top right of the right).
TPointF panelOrigin(const TBoxValues& v, int board, float margin);
// The cell itself: W × D for bottom and top, H × D for the sides, W × H for front and back.
TRectF panelCell(const TBoxValues& v, int board, float margin);

// Every board outline is made of these edges, in drawing order.
struct TBoxEdge {
    int row = 0;       // 1 to 24
    int board = 0;     // the board whose outline it is
    int partner = 0;   // the board it joins
    TPointF start;     // relative to the board's cell origin
    TPointF d, n;      // direction along the edge; normal (away from a pins board, into a slots board)
    float L = 0, t = 0, c = 0, e = 0;
    bool pins = false;
    int N = 0;         // 0: a plain edge
    float shift = 0;   // how much longer the lead-in is than the lead-out is (halved)
};
std::vector<TBoxEdge> boxEdges(const TBoxValues& v);

// Kerf, pin width and overhang of one box.
struct TJointStyle {
    float k = 0, w = 0, o = 0;
};

// Appends one edge as its own subpath: N fingers of width w centred on L (the
// lead-in longer than the lead-out by 2·shift), pins standing out along n by
// t + o, slots cut in along n by t, or with an inset c > 0 a straight edge and
// closed holes c inside it. A slots edge ends e early; a plain edge (N = 0) is
// moved by e toward smaller y.
void addJointedEdge(TPathData& path, const TJointStyle& style, TPointF P, TPointF d, TPointF n, float L,
                    float t, float c, float e, bool pins, int N, float shift = 0.0f);

struct TBoxPaths {
    TPathData CutPath;      // outlines to cut
    TPathData ScorePath;    // the lid's glue outline and centre crosses
    TPathData EngravePath;  // the sliding lid's grooves
};
TBoxPaths buildBoxPaths(const TBoxValues& v);

// How many straight lines buildBoxPaths would make, without making them.
qsizetype boxLineCount(const TBoxValues& v);

// Why a box cannot be made; the dialog shows the text and keeps Make Pattern
// disabled until the values fit.
enum class TBoxProblemKind {
    None,
    FingerRowTooLong,  // (2N − 1)·w ≥ L: the row would cut across the neighbouring edges
    SlidingLidTooLow,  // t6 + go ≥ H − t1: the front's top edge would sit below the bottom
    TooManyLines,
};
struct TBoxProblem {
    TBoxProblemKind kind = TBoxProblemKind::None;
    int edgeRow = 0;    // FingerRowTooLong: the first edge that does not fit
    int board = 0;      // ... its board
    int partner = 0;    // ... and the board it joins
    qsizetype lines = 0;  // TooManyLines
    bool ok() const { return kind == TBoxProblemKind::None; }
};
TBoxProblem checkBox(const TBoxValues& v);
// The problem in the current language; empty when there is none.
QString boxProblemText(const TBoxProblem& problem);

// A board's translated name ("Front"), from its label without the colon.
QString boxBoardName(int board);
// The inner height as the user sees it: less the lid plate or the sliding lid's groove.
float shownInnerHeight(const TBoxValues& v);
// "Inner Dimension: Width=39.00 mm / Height=44.00 mm / Depth=54.00 mm" in the settings' unit.
QString boxInnerDimensionText(const TBoxValues& v, const TLengthFormatSettings& settings);
