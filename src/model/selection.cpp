#include "model/selection.h"

bool TSelection::contains(const TShapeList& doc, int index) const { return contains(doc.keyAt(index)); }

bool TSelection::set(std::uint64_t key, bool selected) {
    if (selected)
        return selected_.insert(key).second;
    return selected_.erase(key) != 0;
}

void TSelection::clear() {
    selected_.clear();
    handPicked_.clear();
}

void TSelection::prune(const TShapeList& doc) {
    std::erase_if(selected_, [&](std::uint64_t key) { return doc.indexOfKey(key) < 0; });
    std::erase_if(handPicked_, [&](std::uint64_t key) { return doc.indexOfKey(key) < 0; });
}

void TSelection::reserveFor(int shapes) {
    // A select-all then inserts without rehashing.
    if (selected_.bucket_count() < std::size_t(shapes))
        selected_.reserve(std::size_t(shapes));
}
