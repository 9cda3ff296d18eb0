#pragma once

#include "core/geometry_types.h"
#include "core/random.h"
#include "model/groups.h"
#include "model/shape_ids.h"
#include "model/vek_path.h"

#include <QString>

#include <cstdint>
#include <vector>

// A jigsaw puzzle of square pieces. The seed and the piece counts decide every
// random draw, so the same settings always give the same puzzle; the piece
// length only scales it.

struct TJigsawSettings {
    float PieceLength = 30.0f;  // millimetres
    int NumPiecesX = 2;
    int NumPiecesY = 2;
    std::int32_t Seed = 65535;
    bool FlatEdge = true;       // the border as straight lines
    bool FlattenPath = false;   // each row and column as one free outline
};

// What the dialog accepts. 50 × 50 pieces make about 15,000 shapes. Long
// pieces flatten into many more points, and finding where they meet grows
// faster than their number: the puzzle's width and height (pieces × piece
// length) are bounded too, so that the largest accepted puzzle is added
// with its intersections in well under a second.
inline constexpr float kJigsawMinPieceLength = 5.0f;
inline constexpr float kJigsawMaxPieceLength = 1000.0f;
inline constexpr int kJigsawMaxPieces = 50;
inline constexpr float kJigsawMaxPuzzleSize = 5000.0f;

// Empty when the settings are within the dialog's limits, else a message naming the limit.
QString checkJigsawSettings(const TJigsawSettings& settings);

// One edge of a piece in its local frame, from (0, 0) to (L, 0): the knob's
// two neck halves and its head.
struct TVek_JigsawEdge {
    TVek_Path FBezier1;  // edge start to the circle's left neck point
    TVek_Path FBezier2;  // the circle's right neck point to the edge end
    TVek_Path FLoop;     // the arc over the knob between them

    TVek_JigsawEdge(const TShapeStyle& style, int id);
};

// The knob's left neck as a Bézier of `shape`, from (0, 0) to a point of the
// circle of radius k about P; returns the angle used (four real draws).
float drawJigsawKnob(float L, float k, TPointF P, TVek_Path& shape, TRandomGenerator& random);
// Every point (x, y) to (len − x, y); with reverse the point order too.
void mirrorJigsawBezier(TVek_Path& shape, float len, bool reverse);
// Every point (x, y) to (x, −y).
void redrawJigsawBezier(TVek_Path& shape);
// Centre, start and end to (x, −y), the sweep negated.
void mirrorJigsawArc(TVek_Path& shape);

// One edge with knob ratio b and knob height ratio c (the puzzle uses 0.15 and
// 1/6); vertical edges run from (0, 0) to (0, L). Takes three identifiers and
// nine draws.
TVek_JigsawEdge createJigsawEdge(float L, float b, float c, bool vertical, const TShapeStyle& style,
                                 TShapeIdCounter& ids, TRandomGenerator& random);

// The puzzle's shapes, one list per row (top to bottom) then per column (left
// to right), in the order they join the document: grouped edges (one group
// per list) or, flattened, one free outline per list on palette entry 36.
// Seeds the generator with the settings' seed and leaves it where its last
// draw left it.
std::vector<std::vector<TVek_Path>> makeJigsawPuzzle(const TJigsawSettings& settings, const TShapeStyle& style,
                                                     TShapeIdCounter& ids, TRandomGenerator& random);
