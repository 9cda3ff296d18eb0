#pragma once

#include <QSet>

#include <algorithm>
#include <iterator>

// The order of a list that two windows of the program read alike and then
// each changed: reordered, added to or took from.

// Whether the items both lists hold come in another order in now than in before.
template <typename List>
bool reordered(const List& before, const List& now) {
    using Item = typename List::value_type;
    const QSet<Item> inBefore(before.cbegin(), before.cend());
    const QSet<Item> inNow(now.cbegin(), now.cend());
    List a, b;
    std::copy_if(before.cbegin(), before.cend(), std::back_inserter(a),
                 [&](const Item& i) { return inNow.contains(i); });
    std::copy_if(now.cbegin(), now.cend(), std::back_inserter(b), [&](const Item& i) { return inBefore.contains(i); });
    return a != b;
}

// The members in the order of leading; each one leading lacks right after
// the item it follows in other (first when it follows none); the rest last,
// in their own order. Items of the lists that are no members are left out.
template <typename List>
List mergedOrder(const List& leading, const List& other, const List& members) {
    using Item = typename List::value_type;
    const QSet<Item> wanted(members.cbegin(), members.cend());
    List result;
    QSet<Item> placed;
    for (const Item& item : leading)
        if (wanted.contains(item) && !placed.contains(item)) {
            result.push_back(item);
            placed.insert(item);
        }
    const Item* previous = nullptr;
    for (const Item& item : other) {
        if (wanted.contains(item) && !placed.contains(item)) {
            const auto at = previous ? std::find(result.begin(), result.end(), *previous) + 1 : result.begin();
            result.insert(at, item);
            placed.insert(item);
        }
        if (placed.contains(item))
            previous = &item;
    }
    for (const Item& item : members)
        if (!placed.contains(item)) {
            result.push_back(item);
            placed.insert(item);
        }
    return result;
}
