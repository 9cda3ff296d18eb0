#pragma once

#include "core/function_ref.h"
#include "core/geometry_types.h"
#include "geometry/path_data.h"
#include "model/stroke_dash.h"

#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

class TSelection;
class TShapeList;
class TVek_Path;

// A group is the set of shapes sharing one GroupID greater than 0; there is
// no group object. These read the document and answer with values: indices
// into the document in document order, never pointers.

// Distinct group identifiers > 0 in order of first appearance.
std::vector<int> getAllGroupIDs(const TShapeList& shapes);
// The same over the selected shapes.
std::vector<int> getSelectedGroupIDs(const TShapeList& shapes, const TSelection& selection);
// Indices of the shapes of the group, in document order.
std::vector<int> getPathsOfGroup(const TShapeList& shapes, int groupId);
// The rectangle of each group asked for, in the order asked, each the one
// getBoundaryOfPaths gives for getPathsOfGroup of it; all in one walk of the
// document, however many groups (an import makes one per element).
std::vector<TRectF> getBoundariesOfGroups(const TShapeList& shapes, std::span<const int> groupIds);

// Bounding rectangle of what the shapes draw, curves by their extreme points
// (drawnExtentOf); (0, 0, 0, 0) when there is none.
TRectF getBoundaryOfPaths(std::span<const TVek_Path* const> paths);
TRectF getBoundaryOfPaths(const TShapeList& shapes, const std::vector<int>& indices);
TRectF getBoundaryOfPaths(const std::vector<TVek_Path>& paths);
// The same over every shape of the drawing, hidden layers included.
TRectF getBoundaryOfAllPaths(const TShapeList& shapes);
// The rectangle of every shape's key points and, for every kind but LINE,
// of its line and curve points (keyPointExtentOf): a curve's flattened
// outline or control points rather than its extremes. The print pages are
// stored as offsets from this frame, so it stays as they were laid out on.
TRectF getKeyPointBoundaryOfAllPaths(const TShapeList& shapes);

// The drawing style and identifier source new shapes are made with.
struct TShapeStyle {
    int palletIndex = 0;
    TAlphaColor color = 0;
    float thickness = 0.0f;
    TStrokeDash dash = TStrokeDash::Solid;
};

// The shape drawn in the style: palette entry, colour, thickness and dash.
void takeShapeStyle(TVek_Path& shape, const TShapeStyle& style);

// Appends one LINE per line-to and one BEZIER per curve-to of pathData (every
// point multiplied by scale), each in the given style with a new identifier
// and GroupID groupID. A close adds no line; a line before any move starts at
// the origin. The shapes are not added to any document.
void pathDataToShapes(const TPathData& pathData, std::vector<TVek_Path>& shapes, int groupID, float scale,
                      const TShapeStyle& style, TFunctionRef<int()> newShapeID);

// The cache of group rectangles the window keeps for group frames and
// aligning. An entry remembers the document revision it was computed from,
// so a change of any shape makes it compute again: a frame never lags behind
// a moved shape, whether or not the command invalidated it.
class TGroupBoundaries {
public:
    TRectF getGroupBoundary(const TShapeList& shapes, int groupId);
    // The rectangles in the order asked; the groups not cached for the
    // document as it is are computed together in one walk of it.
    std::vector<TRectF> getGroupBoundaries(const TShapeList& shapes, std::span<const int> groupIds);
    // Drops the entries of the groups the shapes belong to (GroupID > 0).
    void invalidateGroupBoundaries(std::span<const TVek_Path* const> paths);
    void invalidateGroupBoundaries(const TShapeList& shapes, const std::vector<int>& indices);
    void invalidateSelectedGroupBoundaries(const TShapeList& shapes, const TSelection& selection);
    void clear() { cache_.clear(); }
    bool isCached(int groupId) const { return cache_.count(groupId) != 0; }
    // How often the cache walked the document for groups it lacked.
    int documentWalks() const { return documentWalks_; }

private:
    struct Entry {
        TRectF rect;
        std::uint64_t revision = 0;
    };
    std::unordered_map<int, Entry> cache_;
    int documentWalks_ = 0;
};
