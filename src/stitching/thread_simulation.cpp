#include "stitching/thread_simulation.h"

#include "geometry/geometry_routines.h"
#include "model/shape_list.h"
#include "model/vek_path.h"

#include <algorithm>
#include <utility>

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
        pending_.assign(std::size_t(n), 0);
        passed_.assign(std::size_t(n), 0);
        int maxId = -1;
        for (int i = 0; i < n; ++i) {
            const TVek_Path& s = doc.at(i);
            maxId = std::max(maxId, s.ID());
            const bool linked = s.PrevStitchID() >= 0 || s.NextStitchID() >= 0;
            const bool shown = settings.showStitchPattern || s.AlwaysShowStitchSimulator();
            if (linked && shown && s.ShapeType() == shape_kind::Hole) {
                pending_[std::size_t(i)] = 1;
                order_.push_back(i);
            }
        }
        if (order_.empty())
            return;
        // Identifiers are handed out one by one, so they are mostly dense:
        // a table indexed by identifier then, a sorted list otherwise.
        if (maxId < 4 * n + 1024) {
            byId_.assign(std::size_t(maxId) + 1, -1);
            for (int i = n - 1; i >= 0; --i)  // the first shape of an identifier wins
                if (const int id = doc.at(i).ID(); id >= 0)
                    byId_[std::size_t(id)] = i;
        } else {
            sortedIds_.reserve(std::size_t(n));
            for (int i = 0; i < n; ++i)
                if (const int id = doc.at(i).ID(); id >= 0)
                    sortedIds_.emplace_back(id, i);
            std::stable_sort(sortedIds_.begin(), sortedIds_.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        }
        segments_.reserve(order_.size());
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
        if (!byId_.empty() || sortedIds_.empty())
            return std::size_t(id) < byId_.size() ? byId_[std::size_t(id)] : -1;
        const auto it = std::lower_bound(sortedIds_.begin(), sortedIds_.end(), id,
                                         [](const auto& entry, int key) { return entry.first < key; });
        return it != sortedIds_.end() && it->first == id ? it->second : -1;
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
    std::vector<int> byId_;                        // identifier -> document index (−1 none), when dense
    std::vector<std::pair<int, int>> sortedIds_;   // (identifier, document index) by identifier, else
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
