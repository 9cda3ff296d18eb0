/*
 * Keeps two sets of shape keys and gives the selection a fresh revision when a call really altered
 * one of them. Each change is detected from what the set operation reports, so a call without
 * effect leaves the revision alone. Queries turn keys into document indices and skip keys the
 * document no longer has.
 */
#include "model/selection.h"

#include <algorithm>
#include <atomic>

namespace {
// Shared by all selections, so two changed separately never get equal revisions. The first stamp
// is 1, which leaves 0 for an untouched selection.
std::atomic<std::uint64_t> lastRevision{0};
}  // namespace

void TSelection::touch() { revision_ = ++lastRevision; }

// Deselecting keeps a hand-picked mark; clear and prune drop marks.
bool TSelection::set(std::uint64_t key, bool selected) {
    const bool changed = selected ? selected_.insert(key).second : selected_.erase(key) != 0;
    if (changed)
        touch();
    return changed;
}

void TSelection::markHandPicked(std::uint64_t key) {
    if (handPicked_.insert(key).second)
        touch();
}

void TSelection::clear() {
    if (selected_.empty() && handPicked_.empty())
        return;
    selected_.clear();
    handPicked_.clear();
    touch();
}

void TSelection::prune(const TShapeList& doc) {
    const auto gone = [&](std::uint64_t key) { return doc.indexOfKey(key) < 0; };
    // The sum, unlike ||, runs both erasures.
    if (std::erase_if(selected_, gone) + std::erase_if(handPicked_, gone) > 0)
        touch();
}

void TSelection::reserveFor(int shapes) {
    // A select-all then inserts without rehashing.
    if (selected_.bucket_count() < std::size_t(shapes))
        selected_.reserve(std::size_t(shapes));
}

std::vector<int> TSelection::indicesIn(const TShapeList& doc) const {
    std::vector<int> indices;
    if (selected_.empty())
        return indices;
    // With 1000 shapes, 124 keys (992) are looked up and sorted; 125 (1000) take the walk, already
    // in order.
    if (selected_.size() * 8 < std::size_t(doc.count())) {
        indices.reserve(selected_.size());
        for (std::uint64_t key : selected_)
            if (const int i = doc.indexOfKey(key); i >= 0)
                indices.push_back(i);
        std::sort(indices.begin(), indices.end());
        return indices;
    }
    for (int i = 0; i < doc.count(); ++i)
        if (contains(doc.keyAt(i)))
            indices.push_back(i);
    return indices;
}
