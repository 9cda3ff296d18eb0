/*
 * Toggles the offset support lines of Bezier shapes by document index and checks that the result
 * is true only when the list holds a Bezier.
 */
#include "tools/shape_commands.h"

#include "model/shape_list.h"
#include "model/vek_path.h"

#include <gtest/gtest.h>

TEST(ViewActions, BezierSupportsOfSelectedBeziersOnly) {
    TShapeList doc;
    const int layer = doc.Layers().front();
    TVek_Path line(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, 1);
    line.drawLinePath({0, 0}, {1, 1});
    TVek_Path bez(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, 2);
    bez.drawBezierPath({0, 0}, {1, 0}, {2, 1}, {3, 1});
    const int li = doc.add(line, layer);
    const int bi = doc.add(bez, layer);
    EXPECT_FALSE(actShowHideBezierOffsetSupportLines(doc, {li}));
    // Index 99 lies beyond the two shapes and is passed over, as is the line.
    EXPECT_TRUE(actShowHideBezierOffsetSupportLines(doc, {li, bi, 99}));
    EXPECT_TRUE(doc.at(bi).ShowBezierOffsetSupport());
    EXPECT_TRUE(actShowHideBezierOffsetSupportLines(doc, {bi}));
    EXPECT_FALSE(doc.at(bi).ShowBezierOffsetSupport());
}
