#include "stitching/thread_simulation.h"

#include "geometry/geometry_routines.h"
#include "model/shape_list.h"
#include "model/vek_path.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Arrow heads of the select-next mode: arms 1 mm long at ±20°.
constexpr float kArrowAngleDeg = 20.0f;
constexpr float kArrowLengthMm = 1.0f;

// One paint's walk over the document: the identifier map, the pending
// holes and the lines found so far.
class ThreadWalk {
public:
    ThreadWalk(const TShapeList& doc, const TThreadSimulationSettings& settings) : doc_(doc), settings_(settings) {
        const int n = doc.count();
        ids_.reserve(std::size_t(n));
        pending_.assign(std::size_t(n), 0);
        passed_.assign(std::size_t(n), 0);
        for (int i = 0; i < n; ++i) {
            const TVek_Path& s = doc.at(i);
            ids_.emplace(s.ID(), i);  // the first shape of an identifier wins
            const bool linked = s.PrevStitchID() >= 0 || s.NextStitchID() >= 0;
            const bool shown = settings.showStitchPattern || s.AlwaysShowStitchSimulator();
            if (s.ShapeType() == shape_kind::Hole && linked && shown) {
                pending_[std::size_t(i)] = 1;
                order_.push_back(i);
            }
        }
    }

    std::vector<TThreadSegment> run() {
        unsigned round = 0;
        for (int first : order_) {
            if (!pending_[std::size_t(first)])
                continue;
            // Walk back to the chain's start; a ring stops where it would
            // come round to the first hole again.
            ++round;
            int cur = first;
            passed_[std::size_t(cur)] = round;
            for (;;) {
                const int prev = pendingIndexOf(doc_.at(cur).PrevStitchID());
                if (prev < 0 || prev == first || passed_[std::size_t(prev)] == round)
                    break;
                cur = prev;
                passed_[std::size_t(cur)] = round;
            }
            drawStitchThreadChain(cur);
        }
        return std::move(segments_);
    }

private:
    int indexOf(int id) const {
        if (id < 0)
            return -1;
        const auto it = ids_.find(id);
        return it == ids_.end() ? -1 : it->second;
    }
    int pendingIndexOf(int id) const {
        const int i = indexOf(id);
        return i >= 0 && pending_[std::size_t(i)] ? i : -1;
    }

    // One chain from its start: removes its holes from the pending ones.
    void drawStitchThreadChain(int start) {
        const bool forward = doc_.at(start).NextStitchID() >= 0;
        int count = 0;
        for (int cur = start; cur >= 0;) {
            const TVek_Path& hole = doc_.at(cur);
            const int nxt = indexOf(forward ? hole.NextStitchID() : hole.PrevStitchID());
            ++count;
            const bool parityShown = count % 2 == 1 ? settings_.showOdd : settings_.showEven;
            if (nxt >= 0 && parityShown && layerVisible(hole.LayerID()))
                addLine(hole, doc_.at(nxt));
            pending_[std::size_t(cur)] = 0;
            cur = nxt >= 0 && pending_[std::size_t(nxt)] ? nxt : -1;
        }
    }

    void addLine(const TVek_Path& cur, const TVek_Path& nxt) {
        const auto [from, to] = nearestThreadPoints(cur.StitchIn(), cur.StitchOut(), nxt.StitchIn(), nxt.StitchOut());
        TThreadSegment line;
        line.colour = cur.ThreadColor();
        line.width = settings_.thickness;
        line.opacity = settings_.opacity;
        line.from = from;
        line.to = to;
        if (settings_.arrowHeads) {
            const TPointF back = unitVector(to, from);
            line.arrowArms = std::array<TPointF, 2>{to + rotatedUnitVector(back, kArrowAngleDeg) * kArrowLengthMm,
                                                    to + rotatedUnitVector(back, -kArrowAngleDeg) * kArrowLengthMm};
        }
        segments_.push_back(line);
    }

    bool layerVisible(int layer) {
        // Holes of a chain mostly share a layer: ask the document once per run of them.
        if (layer != lastLayer_) {
            lastLayer_ = layer;
            lastLayerVisible_ = doc_.GetlayerVisible(layer);
        }
        return lastLayerVisible_;
    }

    const TShapeList& doc_;
    const TThreadSimulationSettings& settings_;
    std::unordered_map<int, int> ids_;  // identifier -> document index
    std::vector<char> pending_;         // by document index
    std::vector<unsigned> passed_;      // by document index: the walk back that passed it
    std::vector<int> order_;            // the pending holes in document order
    std::vector<TThreadSegment> segments_;
    int lastLayer_ = -1;
    bool lastLayerVisible_ = false;
};

}  // namespace

std::array<TPointF, 2> nearestThreadPoints(TPointF aIn, TPointF aOut, TPointF bIn, TPointF bOut) {
    const float d1 = distanceBetween(aOut, bIn);
    const float d2 = distanceBetween(aIn, bOut);
    const float d3 = distanceBetween(aIn, bIn);
    const float d4 = distanceBetween(aOut, bOut);
    const float m = std::min(std::min(d1, d2), std::min(d3, d4));
    if (m == d1)
        return {aOut, bIn};
    if (m == d2)
        return {aIn, bOut};
    if (m == d3)
        return {aIn, bIn};
    return {aOut, bOut};
}

std::vector<TThreadSegment> drawStitchSimulation(const TShapeList& doc, const TThreadSimulationSettings& settings) {
    return ThreadWalk(doc, settings).run();
}
