#pragma once

#include "model/shape_list.h"

#include <cstdint>
#include <unordered_set>

// Which shapes are selected, by runtime key (TShapeList::keyAt), and which of
// them the user picked by hand. It is running state beside the document, not
// part of the shapes: selecting never writes a shape, so a selection change
// never clones a shape that an undo step shares.
//
// A key stays here after its shape left the document until the selection is
// next cleared or pruned; the document-facing queries only count keys it
// still holds.
class TSelection {
public:
    bool contains(std::uint64_t key) const { return selected_.count(key) != 0; }
    bool isHandPicked(std::uint64_t key) const { return handPicked_.count(key) != 0; }
    // The document's shape at index is selected.
    bool contains(const TShapeList& doc, int index) const;
    bool isEmpty() const { return selected_.empty(); }
    // Keys held, stale ones included.
    const std::unordered_set<std::uint64_t>& keys() const { return selected_; }
    const std::unordered_set<std::uint64_t>& handPicked() const { return handPicked_; }

    // False when the key's state was already the one asked for.
    bool set(std::uint64_t key, bool selected);
    void select(std::uint64_t key) { selected_.insert(key); }
    void deselect(std::uint64_t key) { selected_.erase(key); }
    void markHandPicked(std::uint64_t key) { handPicked_.insert(key); }
    // Every shape of the document that passes the test, in one go.
    template <typename Pred>
    void selectWhere(const TShapeList& doc, Pred&& pred);
    // Nothing selected, no hand-picked marks.
    void clear();
    // Drops the keys the document no longer holds.
    void prune(const TShapeList& doc);

    bool operator==(const TSelection&) const = default;

private:
    void reserveFor(int shapes);

    std::unordered_set<std::uint64_t> selected_;
    std::unordered_set<std::uint64_t> handPicked_;
};

template <typename Pred>
void TSelection::selectWhere(const TShapeList& doc, Pred&& pred) {
    reserveFor(doc.count());
    for (int i = 0; i < doc.count(); ++i)
        if (pred(doc.at(i)))
            selected_.insert(doc.keyAt(i));
}
