#include "model/shape_list.h"
#include "model/stitch_links.h"

#include <gtest/gtest.h>

#include <vector>

// Invariants under test: after the repair every previous link names a shape
// whose next link names the hole back, links to missing shapes are gone, and
// a shape shared with a snapshot is cloned only when it changes.

namespace {

TVek_Path hole(int id, int prev, int next) {
    TVek_Path s(36, 0xFFFFFFFF, 1, TStrokeDash::Solid, id);
    s.setShapeType(QStringLiteral("S_HOLE"));
    s.setPrevStitchID(prev);
    s.setNextStitchID(next);
    return s;
}

}  // namespace

TEST(StitchLinks, RepairMakesPreviousLinksConsistent) {
    TShapeList doc;
    doc.append(hole(1, -1, 7));   // next names another hole: 2 claims it
    doc.append(hole(2, 1, 3));
    doc.append(hole(3, 2, -1));   // consistent already
    doc.append(hole(4, 99, -1));  // previous names nothing
    doc.append(hole(5, -1, 42));  // next links are not examined alone
    const TShapeList snapshot = doc.snapshot();

    EXPECT_EQ(repairStitchLinks(doc), 2);
    std::vector<std::pair<int, int>> links;
    for (const TVek_Path& s : doc)
        links.push_back({s.PrevStitchID(), s.NextStitchID()});
    EXPECT_EQ(links, (std::vector<std::pair<int, int>>{{-1, 2}, {1, 3}, {2, -1}, {-1, -1}, {-1, 42}}));
    EXPECT_EQ(&snapshot.at(2), &doc.at(2));  // untouched shapes stay shared
    EXPECT_NE(&snapshot.at(0), &doc.at(0));
    EXPECT_EQ(snapshot.at(0).NextStitchID(), 7);
    EXPECT_EQ(repairStitchLinks(doc), 0);
}
