// Invariants under test: typed blade counts are accepted or refused whole,
// with the message of the first refused part, and keep the typed order
// after 1; the previews of an iron stay finite for any typed value; a
// rebuild gives every hole the shape of its iron as it now is and keeps
// what identifies and links it; new irons start from their letter's sizes.
#include "model/pricking_iron_edit.h"

#include "model/pricking_iron.h"
#include "model/pricking_iron_group.h"
#include "model/shape_list.h"
#include "model/stitch_hole.h"
#include "model/vek_path.h"

#include "support/test_irons.h"

#include <gtest/gtest.h>

#include <limits>

TEST(BladeCounts, TypedTextsAreAcceptedOrRefusedWhole) {
    struct Case {
        const char* text;
        std::vector<int> counts;  // empty when refused
        const char* errorKey;
    };
    const Case cases[] = {
        {"2,5 10", {1, 2, 5, 10}, ""},
        {"10 5 2", {1, 10, 5, 2}, ""},
        {"1 5 5 1", {1, 5}, ""},
        {"+3", {1, 3}, ""},
        {"2, 5", {}, "bladeformaterror"},
        {"2  5", {}, "bladeformaterror"},
        {"", {}, "bladeformaterror"},
        {"2 ", {}, "bladeformaterror"},
        {"2 x", {}, "bladeformaterror"},
        {"2.5", {}, "bladeformaterror"},
        {"99999999999", {}, "bladeformaterror"},
        {"0 2", {}, "bladeformaterror2"},
        {"-3", {}, "bladeformaterror2"},
        {"0 x", {}, "bladeformaterror2"},  // the first refused part names the message
        {"x 0", {}, "bladeformaterror"},
    };
    for (const Case& c : cases) {
        const TBladeCounts parsed = parseBladeCounts(QString::fromLatin1(c.text));
        EXPECT_EQ(parsed.errorKey, QString::fromLatin1(c.errorKey)) << c.text;
        EXPECT_EQ(parsed.counts, c.counts) << c.text;
    }
}

TEST(BladeCounts, AGroupTakesTheAcceptedListInItsOrderAndShowsIt) {
    TPrickingIronGroup group;
    group.addPrickingIron(4);
    setBladeCounts(group, parseBladeCounts(QStringLiteral("10 5 2")).counts);
    EXPECT_EQ(group.AvailableBlades(), (std::vector<int>{1, 10, 5, 2}));
    EXPECT_EQ(bladeCountsText(group), QStringLiteral("1 10 5 2"));
}

namespace {

TPrickingIron ironOf(float width, float height, float pitch) {
    TPrickingIron i;
    i.setWidth(width);
    i.setHeight(height);
    i.setPitch(pitch);
    return i;
}

}  // namespace

TEST(IronPreview, HolesStandOnePitchApartFromTheIronsEdge) {
    // Row: 0.8 × 40 / 2 = 16 px per mm, holes from x = width while x × 16 < 300.
    const TIronPreview row = ironPreview(TIronPreviewKind::Row, ironOf(1, 2, 4), 4, 300, 40, false);
    EXPECT_FLOAT_EQ(row.scale, 16.0f);
    EXPECT_EQ(row.offset, TPointF(20, 20));
    EXPECT_EQ(row.rotation, -90.0f);
    ASSERT_EQ(row.centres.size(), 5u);  // 1, 5, 9, 13, 17 mm; 21 × 16 > 300
    EXPECT_EQ(row.centres.front(), TPointF(1, 0));
    EXPECT_EQ(row.centres.back(), TPointF(17, 0));

    // Column: the longer blade side first, down the box.
    const TIronPreview column = ironPreview(TIronPreviewKind::Column, ironOf(1, 2, 4), 4, 40, 300, false);
    EXPECT_EQ(column.offset, TPointF(20, 0));
    EXPECT_EQ(column.rotation, 0.0f);
    ASSERT_EQ(column.centres.size(), 5u);  // 2, 6, 10, 14, 18 mm
    EXPECT_EQ(column.centres.front(), TPointF(0, 2));

    // A blade of no width starts the row at x = 0.
    const TIronPreview line = ironPreview(TIronPreviewKind::Row, ironOf(0, 2, 4), 4, 300, 40, false);
    ASSERT_FALSE(line.centres.empty());
    EXPECT_EQ(line.centres.front(), TPointF(0, 0));

    // The magnified hole fills 95 % of the box, or the ruler cross does.
    EXPECT_FLOAT_EQ(ironPreview(TIronPreviewKind::Magnified, ironOf(1, 2, 4), 4, 105, 105, false).scale,
                    0.95f * 105 / 2);
    const TIronPreview axis = ironPreview(TIronPreviewKind::Magnified, ironOf(1, 2, 4), 4, 105, 105, true);
    EXPECT_FLOAT_EQ(axis.scale, 0.95f * 105 / 3);
    EXPECT_EQ(axis.rulerLen, 3.0f);
    EXPECT_EQ(axis.centres, std::vector<TPointF>{TPointF(0, 0)});
}

TEST(IronPreview, ValuesThatCannotBeDrawnGiveNoHolesAndNoEndlessRow) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        TIronPreviewKind kind;
        TPrickingIron iron;
        float chosenPitch;
    };
    const Case empty[] = {
        {"edited pitch 0", TIronPreviewKind::Row, ironOf(1, 2, 0), 4},
        {"chosen pitch 0", TIronPreviewKind::Column, ironOf(1, 2, 4), 0},
        {"negative pitch", TIronPreviewKind::Row, ironOf(1, 2, -1), 4},
        {"no blade", TIronPreviewKind::Row, ironOf(0, 0, 4), 4},
        {"no blade, magnified", TIronPreviewKind::Magnified, ironOf(0, 0, 4), 4},
        {"NaN pitch", TIronPreviewKind::Column, ironOf(1, 2, nan), 4},
    };
    for (const Case& c : empty)
        EXPECT_TRUE(ironPreview(c.kind, c.iron, c.chosenPitch, 300, 40, false).centres.empty()) << c.name;

    // A pitch far below a pixel: the row is bounded by the box, not endless.
    const TIronPreview dense = ironPreview(TIronPreviewKind::Row, ironOf(1, 2, 1e-9f), 4, 300, 40, false);
    EXPECT_LE(dense.centres.size(), 301u);
}

TEST(StitchingHoles, DefaultSizesPerBladeLetter) {
    struct Case {
        const char* letter;
        float width, height, angle;
    };
    for (const Case& c : {Case{"D", 0.8f, 2.2f, 32}, Case{"F", 0.25f, 2.0f, 45}, Case{"L", 0.3f, 2.0f, 0},
                          Case{"R", 1.2f, 1.2f, 0}, Case{"X", 1, 1, 0}, Case{"d", 1, 1, 0}}) {
        EXPECT_EQ(getDefaultHoleSize(QString::fromLatin1(c.letter)), (THoleSize{c.width, c.height, c.angle}))
            << c.letter;
    }
}

TEST(StitchingHoles, ARebuildReshapesHolesOfAnEditedIronAndKeepsWhatIdentifiesThem) {
    auto edited = std::make_shared<TPrickingIron>();
    edited->setBladeType(QStringLiteral("F"));
    const TPrickingIronRef kept = iron("D", 0.8f, 2.2f, 32);

    TShapeList list;
    list.addLayer(1);
    list.addLayer(2);
    auto hole = [&](int id, TPrickingIronRef i, bool inverted, float rotation, int layer) {
        TVek_Path s(36, 0xFF112233, 3, TStrokeDash::Solid, id);
        s.createStichPath(TPointF(id * 10.0f, 5), inverted, std::move(i), rotation, 0);
        s.setPrevStitchID(id - 1);
        s.setNextStitchID(id + 1);
        s.setThreadColor(0xFF445566);
        return list.add(std::move(s), layer);
    };
    hole(1, edited, true, 30, 1);
    TVek_Path line(0, 0xFFFFFFFF, 1, TStrokeDash::Solid, 2);
    list.add(std::move(line), 1);
    hole(3, kept, false, 0, 2);
    hole(4, edited, false, 90, 2);
    const TShapeList before = list;

    edited->setBladeType(QStringLiteral("L"));
    edited->setWidth(0.5f);
    edited->setHeight(3.0f);
    EXPECT_EQ(rebuildStitchingHoleShapes(list), 3);

    ASSERT_EQ(list.count(), before.count());
    for (int i = 0; i < list.count(); ++i) {
        const TVek_Path& now = list.at(i);
        const TVek_Path& was = before.at(i);
        EXPECT_EQ(now.ID(), was.ID());
        EXPECT_EQ(now.LayerID(), was.LayerID());
        EXPECT_EQ(now.Color(), was.Color());
        EXPECT_EQ(now.ThreadColor(), was.ThreadColor());
        EXPECT_EQ(now.PrevStitchID(), was.PrevStitchID());
        EXPECT_EQ(now.NextStitchID(), was.NextStitchID());
        EXPECT_EQ(now.PalletIndex(), was.PalletIndex());
        if (now.ShapeType() != shape_kind::Hole) {
            EXPECT_EQ(now.Data(), was.Data());
            continue;
        }
        // Exactly the shape a new hole of that iron at that place would have
        // (a flat or round outline keeps the slant flag it finds).
        TVek_Path fresh(36, 0xFF112233, 3, TStrokeDash::Solid, now.ID());
        fresh.setStitchInversed(was.StitchInversed());
        fresh.createStichPath(was.StoredCenter(), was.StitchInversed(), was.PrickingIron(), was.Rotation(), 0);
        EXPECT_EQ(now.Data(), fresh.Data()) << now.ID();
        EXPECT_EQ(now.StitchType(), fresh.StitchType()) << now.ID();
        EXPECT_EQ(now.StitchIn(), fresh.StitchIn()) << now.ID();
        EXPECT_EQ(now.StitchInversed(), was.StitchInversed()) << now.ID();
        EXPECT_EQ(now.PrickingIron(), was.PrickingIron()) << now.ID();
    }
    EXPECT_EQ(list.at(0).StitchType(), QStringLiteral("L"));
    EXPECT_EQ(list.at(2).StitchType(), QStringLiteral("D"));
    EXPECT_EQ(list.at(2).Data(), before.at(2).Data());  // its iron did not change

    TShapeList none;
    EXPECT_EQ(rebuildStitchingHoleShapes(none), 0);
}
