#pragma once

#include "model/shape_list.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

// Which shapes are selected, by runtime key (TShapeList::keyAt), and which of
// them the user picked by hand. It is running state beside the document, not
// part of the shapes: selecting never writes a shape, so a selection change
// never clones a shape that an undo step shares.
//
// A key stays here after its shape left the document until the selection is
// next cleared or pruned; the queries that count go through the document.
class TSelection {
public:
    bool contains(std::uint64_t key) const { return selected_.count(key) != 0; }
    bool isHandPicked(std::uint64_t key) const { return handPicked_.count(key) != 0; }
    bool isEmpty() const { return selected_.empty(); }
    // Keys held, stale ones included, in no particular order.
    const std::unordered_set<std::uint64_t>& keys() const { return selected_; }

    // False when the key's state was already the one asked for.
    bool set(std::uint64_t key, bool selected);
    void select(std::uint64_t key) { set(key, true); }
    void deselect(std::uint64_t key) { set(key, false); }
    void markHandPicked(std::uint64_t key);
    // Every shape of the document that passes the test, in one walk.
    template <typename Pred>
    void selectWhere(const TShapeList& doc, Pred&& pred);
    // Nothing selected, no hand-picked marks.
    void clear();
    // Drops the keys the document no longer holds.
    void prune(const TShapeList& doc);
    // The document indices of the selected shapes, in document order: from
    // the keys when they are few, else in one walk of the document (a drag
    // asks on every move).
    std::vector<int> indicesIn(const TShapeList& doc) const;

    // Changes with every change of the selection; equal revisions mean equal
    // selections (a copy takes the revision of what it copies), so a view
    // can tell cheaply whether what it drew is still current.
    std::uint64_t revision() const { return revision_; }

private:
    void touch();
    void reserveFor(int shapes);

    std::unordered_set<std::uint64_t> selected_;
    std::unordered_set<std::uint64_t> handPicked_;
    std::uint64_t revision_ = 0;  // 0: never changed, empty
};

template <typename Pred>
void TSelection::selectWhere(const TShapeList& doc, Pred&& pred) {
    reserveFor(doc.count());
    const std::size_t before = selected_.size();
    for (int i = 0; i < doc.count(); ++i)
        if (pred(doc.at(i)))
            selected_.insert(doc.keyAt(i));
    if (selected_.size() != before)
        touch();
}
