// Invariants under test: a shape's builders turn parameters into exactly the
// outline text files store; a copy is an independent value with the same
// identity; text layout never produces coordinates that cannot be written.
#include "core/errors.h"
#include "geometry/glyph_layout.h"
#include "model/vek_path.h"

#include "support/test_irons.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <numbers>

namespace {

// Each test builds shapes with fixed pen values, runs a builder or setter on them, and compares
// the stored fields or the outline text with known results. Exact outlines come from data files or
// literals, while bent and turned text is checked by box corners and glyph centres within a
// tolerance. Parameterised suites feed one test body from a table of cases. Text layout runs on a
// fake glyph source with fixed box sizes, so its expected numbers can be worked out by hand; some
// tests also use the system fonts, where only loose bounds hold.
TVek_Path newShape(int id = 7) { return TVek_Path(3, 0xFF112233, 1.5f, TStrokeDash::Dash, id); }

// The file is read without text translation, so comparison is byte for byte: an extra line end or
// a missing trailing space in a data file fails the test.
QString readData(const QString& name) {
    QFile f(QStringLiteral(TESVANO_TEST_DATA "/vek_path/") + name);
    // A file that cannot be opened yields a marker holding its name, so the failing comparison
    // shows which file is absent instead of an empty string that could match an empty outline.
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing %1>").arg(name);
    return QString::fromLatin1(f.readAll());
}

// An empty path counts as finite, so callers that need points to exist must check for that
// separately.
bool allFinite(const TPathData& path) {
    for (const TPathPoint& p : path.points())
        if (!std::isfinite(p.point.x) || !std::isfinite(p.point.y))
            return false;
    return true;
}

// The answer is false for an empty path, so a negative expectation says something only when the
// outline is known to have points.
bool hasKind(const TPathData& path, TPathPointKind kind) {
    for (const TPathPoint& p : path.points())
        if (p.kind == kind)
            return true;
    return false;
}

}  // namespace

// The pen values and the id echo the arguments of newShape; the rest are the defaults a shape has
// before a builder or setter runs. Exact float comparison works because 0.5, 1.5, 1 and 10 have
// exact binary forms.
TEST(VekPathRecord, NewShapeHasStartValues) {
    const TVek_Path s = newShape();
    EXPECT_EQ(s.ShapeType(), "OTHER");
    EXPECT_EQ(s.FontFamily(), "Meiryo UI");
    EXPECT_EQ(s.FontSize(), 10.0f);
    EXPECT_EQ(s.Opacity(), 0.5f);
    EXPECT_EQ(s.ThreadColor(), 0xFFFFFFFFu);
    EXPECT_TRUE(s.TextFill());
    EXPECT_EQ(s.TextStretch(), 1.0f);
    EXPECT_EQ(s.ArrowLen(), 1.0f);
    EXPECT_EQ(s.CatalogScale(), TPointF(1, 1));
    EXPECT_EQ(s.PrevStitchID(), -1);
    EXPECT_EQ(s.NextStitchID(), -1);
    EXPECT_EQ(s.LayerID(), 0);
    EXPECT_EQ(s.GroupID(), 0);
    EXPECT_EQ(s.MandalaID(), 0);
    EXPECT_EQ(s.PalletIndex(), 3);
    EXPECT_EQ(s.Color(), 0xFF112233u);
    EXPECT_EQ(s.Thickness(), 1.5f);
    EXPECT_EQ(s.Dash(), TStrokeDash::Dash);
    EXPECT_EQ(s.ID(), 7);
    EXPECT_TRUE(s.Data().isEmpty());
    EXPECT_FALSE(s.PrickingIron());
    EXPECT_TRUE(s.CatalogGUID().isNull());
}

TEST(VekPathRecord, GuidIsFreshBracedUpperCaseText) {
    const TVek_Path a = newShape();
    const TVek_Path b = newShape();
    EXPECT_FALSE(a.GUID().isNull());
    EXPECT_NE(a.GUID(), b.GUID());
    const QString text = a.GUIDText();
    // 32 hex digits, 4 hyphens and 2 braces make 38 characters.
    EXPECT_EQ(text.size(), 38);
    EXPECT_TRUE(text.startsWith('{') && text.endsWith('}'));
    EXPECT_EQ(text, text.toUpper());
    EXPECT_EQ(QUuid::fromString(text), a.GUID());
    // A null catalog id is still written in full, as zeros in braces, not as an empty string.
    EXPECT_EQ(a.CatalogGUIDText(), "{00000000-0000-0000-0000-000000000000}");
}

TEST(VekPathRecord, PaletteValues) {
    TVek_Path s = newShape();
    const TVek_Path src(12, 0xFF00FF00, 0.25f, TStrokeDash::DashDot, 99);
    s.copyPalletValuesFrom(src);
    EXPECT_EQ(s.PalletIndex(), 12);
    EXPECT_EQ(s.Color(), 0xFF00FF00u);
    EXPECT_EQ(s.Thickness(), 0.25f);
    EXPECT_EQ(s.Dash(), TStrokeDash::DashDot);
    // The source has id 99, so keeping 7 shows that only the palette index, colour, thickness and
    // dash are taken over.
    EXPECT_EQ(s.ID(), 7);
}

// Each field gets a value different from its default, since a field left at its default would
// compare equal even if createCopy had skipped it. The same trick exposes the dropped ones: the
// arrow length goes in as 3 and comes back as the default 1.
TEST(VekPathCopy, KeepsIdentityAndPersistentFieldsDropsSessionState) {
    TVek_Path src = newShape(42);
    src.drawLinePath({1, 2}, {5, 7});
    src.setName("seam");
    src.setGroupID(4);
    src.setLayerID(2);
    src.setArrowLen(3.0f);
    src.setExportStrokeDashToSVG(true);
    src.setCatalogGUID(QUuid::createUuid());
    src.setPrickingIron(iron("D", 1, 2, 3));
    src.setThreadColor(0xFFFF0000);

    const TVek_Path copy = src.createCopy();
    EXPECT_EQ(copy.ID(), 42);
    EXPECT_EQ(copy.GUID(), src.GUID());
    EXPECT_EQ(copy.pathText(), src.pathText());
    EXPECT_EQ(copy.Name(), "seam");
    EXPECT_EQ(copy.GroupID(), 4);
    EXPECT_EQ(copy.LayerID(), 2);
    EXPECT_EQ(copy.CatalogGUID(), src.CatalogGUID());
    EXPECT_EQ(copy.PrickingIron(), src.PrickingIron());  // the same iron, not a clone
    EXPECT_EQ(copy.ThreadColor(), 0xFFFF0000u);
    EXPECT_EQ(copy.Line_param_a(), src.Line_param_a());
    // Not carried over.
    EXPECT_EQ(copy.ArrowLen(), 1.0f);
    EXPECT_FALSE(copy.ExportStrokeDashToSVG());

    // A plain copy is member-wise: session state too.
    const TVek_Path value = src;
    EXPECT_EQ(value.ArrowLen(), 3.0f);
}

// The outline text is taken as a plain string before the changes, so it serves as a fixed
// snapshot. The test then edits in both directions: first the copy is changed and the source
// checked, then the source is rebuilt and its plain copy checked, and last a copy of that copy
// gets a new outline.
TEST(VekPathCopy, ChangingOneNeverChangesTheOther) {
    TVek_Path src = newShape();
    src.drawEllipsePath({10, 10}, 10, 6);
    src.setText("abc");
    const QString before = src.pathText();

    TVek_Path copy = src.createCopy();
    copy.mutableData().translate(1, 1);
    copy.setText("xyz");
    EXPECT_EQ(src.pathText(), before);
    EXPECT_EQ(src.Text(), "abc");

    // The source still has its ellipse here, so the snapshot taken earlier is valid for this copy
    // as well.
    TVek_Path other = src;
    src.drawLinePath({0, 0}, {1, 1});
    EXPECT_EQ(other.pathText(), before);
    EXPECT_EQ(other.ShapeType(), "ELLIPSE");

    TVek_Path third = other.createCopy();
    third.setPathText("M1,1 L2,2 ");
    EXPECT_EQ(other.pathText(), before);

    // Fields that new shapes share until one of them sets its own.
    TVek_Path fresh = newShape();
    fresh.setName("mine");
    fresh.setFontFamily("Other");
    fresh.setMandalaID(3);
    fresh.setOpacity(0.9f);
    // This shape is made after the other one was changed, so a setter that wrote into shared
    // defaults would show up in its values.
    const TVek_Path later = newShape();
    EXPECT_EQ(later.Name(), "");
    EXPECT_EQ(later.FontFamily(), "Meiryo UI");
    EXPECT_EQ(later.MandalaID(), 0);
    EXPECT_EQ(later.Opacity(), 0.5f);
    EXPECT_EQ(fresh.Name(), "mine");
    EXPECT_EQ(fresh.MandalaID(), 3);
}

// Outline texts exactly as files store them.
struct TextCase {
    // The name becomes part of the test name, so it must be unique in the table and use only
    // letters, digits and underscores.
    const char* name;
    // The builder call is stored as a function because the kinds take different arguments; the
    // test body runs it on a fresh shape.
    std::function<void(TVek_Path&)> build;
    const char* file;
};

class VekPathText : public ::testing::TestWithParam<TextCase> {};

TEST_P(VekPathText, MatchesStoredForm) {
    TVek_Path s = newShape();
    GetParam().build(s);
    EXPECT_EQ(s.pathText(), readData(QString::fromLatin1(GetParam().file))) << GetParam().name;
}

// Arc arguments are centre, radii, start point, end point and sweep in degrees. The points must
// agree with the sweep: with centre (1,2) and radius 3 the arc starts at (4,2), and -90 leads to
// (1,-1), which is up on the page because y grows downward. The hole cases place the irons at
// (10,5) and vary iron type, inversion and turn.
INSTANTIATE_TEST_SUITE_P(
    Kinds, VekPathText,
    ::testing::Values(
        TextCase{"Ellipse", [](TVek_Path& s) { s.drawEllipsePath({10, 10}, 10, 6); }, "ellipse_10x6_at_10_10.txt"},
        TextCase{"QuarterArcRadius10",
                 [](TVek_Path& s) { s.drawArcPath({0, 0}, {10, 10}, {10, 0}, {0, 10}, 90); }, "arc_r10_quarter.txt"},
        TextCase{"SmallArcFlatnessFromRadius",
                 [](TVek_Path& s) { s.drawArcPath({1, 2}, {3, 3}, {4, 2}, {1, -1}, -90); },
                 "arc_r3_minus_quarter.txt"},
        TextCase{"Dot", [](TVek_Path& s) { s.drawDotPath({2, 3}, 1.5f); }, "dot_r1.5_at_2_3.txt"},
        TextCase{"DiamondHole",
                 [](TVek_Path& s) { s.createStichPath({10, 5}, false, iron("D", 0.8f, 2.2f, 32), 0, 0); },
                 "hole_D.txt"},
        TextCase{"DiamondHoleInvertedTurned",
                 [](TVek_Path& s) { s.createStichPath({10, 5}, true, iron("D", 0.8f, 2.2f, 32), 30, 0); },
                 "hole_D_inverted_rot30.txt"},
        TextCase{"FrenchHole",
                 [](TVek_Path& s) { s.createStichPath({10, 5}, false, iron("F", 0.25f, 2.0f, 45), 0, 0); },
                 "hole_F.txt"},
        TextCase{"FlatHoleTurned",
                 [](TVek_Path& s) { s.createStichPath({10, 5}, false, iron("L", 0.3f, 2.0f, 20), 15, 0); },
                 "hole_L_rot15.txt"},
        TextCase{"RoundHole",
                 [](TVek_Path& s) { s.createStichPath({10, 5}, false, iron("R", 1.2f, 1.2f, 0), 0, 0); },
                 "hole_R.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

// Coordinates are written with the digits of a double, so the float 0.3 appears as
// 0.300000011920929, while 0.5 and -2 are exact and stay short. Each command ends with a space,
// the last one too.
TEST(VekPathBuilders, LineTextAndParameters) {
    TVek_Path s = newShape();
    s.drawLinePath({0.5f, -2}, {10, 0.3f});
    EXPECT_EQ(s.pathText(), "M0.5,-2 L10,0.300000011920929 ");
    EXPECT_EQ(s.ShapeType(), "LINE");
    EXPECT_FALSE(s.IsVerticalLine());
    EXPECT_FALSE(s.IsHorizontalLine());
}

// The sweep passed in, the sweep the shape should report afterwards, and whether the outline
// should then have no points.
struct SweepCase {
    const char* name;
    float given;
    float stored;
    bool emptyOutline;
};

class ArcSweep : public ::testing::TestWithParam<SweepCase> {};

// A full turn is taken off once, not repeatedly: 400 becomes 40 and 360 becomes 0, but 720 becomes
// 360 and stays there. That remaining 360 draws a whole circle, whereas a sweep that ends at 0
// gives an empty outline. Sweeps inside one turn, such as -120, keep their sign and size.
TEST_P(ArcSweep, LosesOneTurnAtMost) {
    const SweepCase& c = GetParam();
    TVek_Path s = newShape();
    s.drawArcPath({0, 0}, {10, 10}, {10, 0}, {0, 10}, c.given);
    EXPECT_FLOAT_EQ(s.SweepAngle(), c.stored);
    EXPECT_EQ(s.Data().isEmpty(), c.emptyOutline);
    EXPECT_TRUE(allFinite(s.Data()));
}

INSTANTIATE_TEST_SUITE_P(Sweeps, ArcSweep,
                         ::testing::Values(SweepCase{"Over360", 400, 40, false},
                                           SweepCase{"Minus360", -360, 0, true},
                                           SweepCase{"Twice360", 720, 360, false},
                                           SweepCase{"Exactly360", 360, 0, true},
                                           SweepCase{"Zero", 0, 0, true},
                                           SweepCase{"Negative", -120, -120, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FlatnessCase {
    const char* name;
    float radius;
    float flatness;
};

class ArcFlatness : public ::testing::TestWithParam<FlatnessCase> {};

// The expected path is built by the same two steps, a quarter arc from angle 0 and then
// flattening, with the flatness given by the table. Comparison is point by point, so a flatness
// that splits the curve differently fails. The table holds 0.05 for radii up to 1.5, 0.06 at
// radius 3 and 0.3 from radius 5 on.
TEST_P(ArcFlatness, PiecesFollowTheRadius) {
    const FlatnessCase& c = GetParam();
    TVek_Path s = newShape();
    s.drawArcPath({1, 1}, {c.radius, c.radius}, {1 + c.radius, 1}, {1, 1 + c.radius}, 90);
    TPathData expected;
    expected.addArc({1, 1}, {c.radius, c.radius}, 0, 90);
    expected.flatten(c.flatness);
    EXPECT_EQ(s.Data(), expected);
}

INSTANTIATE_TEST_SUITE_P(Radii, ArcFlatness,
                         ::testing::Values(FlatnessCase{"R0_4RaisedToFloor", 0.4f, 0.05f},
                                           FlatnessCase{"R0_8", 0.8f, 0.05f}, FlatnessCase{"R1_5", 1.5f, 0.05f},
                                           FlatnessCase{"R3", 3.0f, 0.06f}, FlatnessCase{"R5", 5.0f, 0.3f},
                                           FlatnessCase{"R40", 40.0f, 0.3f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VekPathBuilders, ZeroRadiusArcCollapsesToItsCentre) {
    TVek_Path s = newShape();
    s.drawArcPath({3, 4}, {0, 0}, {3, 4}, {3, 4}, 90);
    // Without this check the loop below would pass on an empty outline and prove nothing.
    ASSERT_FALSE(s.Data().isEmpty());
    for (const TPathPoint& p : s.Data().points())
        EXPECT_EQ(p.point, TPointF(3, 4));
    // Start point and centre coincide, so there is no direction to measure; the angle must come
    // out as 0, not as NaN.
    EXPECT_EQ(s.StartAngle(), 0.0f);
}

// Sizes are full widths, so width 10 about (10,10) starts at x = 10 - 5 = 5 and ends at the corner
// (15,15). The builder first moves to the centre and then to the left edge. Cleaning removes that
// first move only when it is M0,0, which is why it survives at (10,10) and vanishes at the origin.
// The same shape is reused, so each call must replace the previous outline.
TEST(VekPathBuilders, EllipseKeepsCentreMoveUnlessAtOrigin) {
    TVek_Path s = newShape();
    s.drawEllipsePath({10, 10}, 10, 10);
    EXPECT_TRUE(s.pathText().startsWith("M10,10 M5,10 "));
    EXPECT_EQ(s.EndPt(), TPointF(15, 15));
    EXPECT_FALSE(hasKind(s.Data(), TPathPointKind::CurveTo));

    s.drawEllipsePath({0, 0}, 10, 10);
    EXPECT_TRUE(s.pathText().startsWith("M-5,0 L"));

    s.drawEllipsePath({2, 2}, 0, 0);  // a zero-size ellipse collapses to its centre
    for (const TPathPoint& p : s.Data().points())
        EXPECT_EQ(p.point, TPointF(2, 2));
}

// The second argument is a radius, unlike the ellipse's full sizes: 2 gives an outline 4 wide that
// begins at x = -2.
TEST(VekPathBuilders, DotKeepsItsCurves) {
    TVek_Path s = newShape();
    s.drawDotPath({0, 0}, 2);
    EXPECT_TRUE(hasKind(s.Data(), TPathPointKind::CurveTo));
    EXPECT_TRUE(s.pathText().startsWith("M0,0 M-2,0 C"));  // the dot builder does not clean
    EXPECT_EQ(s.Width(), 4.0f);
    EXPECT_EQ(s.Height(), 4.0f);
    EXPECT_EQ(s.StartPt(), TPointF(0, 0));
}

// A leading M0,0 goes only if another move follows it. In "M0,0 M0,0 C..." the first is dropped,
// but the second stays because the curve needs it as its start point. An origin move behind some
// other command is left alone, as in "M1,1 M0,0 M5,5".
TEST(VekPathBuilders, CleanPathDataDropsOnlyLeadingOriginMoves) {
    const std::map<QString, QString> cases = {
        {"M0,0 M0,0 M5,5 L6,6 ", "M5,5 L6,6 "},
        {"M0,0 L1,1 ", "M0,0 L1,1 "},
        {"M1,1 M0,0 M5,5 L6,6 ", "M1,1 M0,0 M5,5 L6,6 "},
        {"M0,0 M0,0 C1,1 2,2 3,3 Z ", "M0,0 C1,1 2,2 3,3 Z "},
        {"", ""},
    };
    for (const auto& [in, out] : cases) {
        TVek_Path s = newShape();
        s.setPathText(in);
        s.cleanPathData();
        EXPECT_EQ(s.pathText(), out) << in.toStdString();
    }
}

// The flag follows the current outline: the same shape switches from filled to unfilled when its
// text is replaced, and an empty outline counts as unfilled.
TEST(VekPathBuilders, FillPathWhenLastCommandCloses) {
    TVek_Path s = newShape();
    s.setPathText("M0,0 L1,0 L1,1 Z ");
    EXPECT_TRUE(s.fillPath());
    s.setPathText("M0,0 L1,0 L1,1 ");
    EXPECT_FALSE(s.fillPath());
    s.setPathText("");
    EXPECT_FALSE(s.fillPath());
}

// Three builders run in a row on one shape, so a reset of style or identity in one of them would
// show at the end.
TEST(VekPathBuilders, BuildersLeaveStyleAndIdentityAlone) {
    TVek_Path s = newShape(9);
    s.setLayerID(3);
    s.setGroupID(2);
    const QUuid guid = s.GUID();
    s.drawBezierPath({0, 0}, {1, 2}, {3, 2}, {4, 0});
    s.drawDotPath({1, 1}, 1);
    s.drawArcPath({0, 0}, {2, 2}, {2, 0}, {0, 2}, 90);
    EXPECT_EQ(s.ID(), 9);
    EXPECT_EQ(s.GUID(), guid);
    EXPECT_EQ(s.LayerID(), 3);
    EXPECT_EQ(s.GroupID(), 2);
    EXPECT_EQ(s.Dash(), TStrokeDash::Dash);
    EXPECT_EQ(s.Color(), 0xFF112233u);
}

// The builder accepts the bad coordinate without complaint; the error comes only when the outline
// is turned into text.
TEST(VekPathBuilders, NonFiniteCoordinateIsNeverWritten) {
    TVek_Path s = newShape();
    s.drawLinePath({0, 0}, {std::numeric_limits<float>::quiet_NaN(), 1});
    EXPECT_THROW(s.pathText(), FormatError);
    s.drawLinePath({0, 0}, {std::numeric_limits<float>::infinity(), 1});
    EXPECT_THROW(s.pathText(), FormatError);
}

// ---- Text outlines ------------------------------------------------------------

namespace {

// Glyphs as boxes: 'A' 6 wide, 'B' 4, others 5; all 10 high. The whole
// string measures one unit less than its glyphs (as kerning would), so the
// layout's use of the two widths shows.
class BoxGlyphs final : public TGlyphSource {
public:
    static float widthOf(QChar c) { return c == 'A' ? 6.0f : c == 'B' ? 4.0f : 5.0f; }
    // Family and size are ignored, so results do not depend on them. "AB" measures 6 + 4 - 1 = 9,
    // while a single "A" keeps its full 6, so summing glyphs one by one gives 10 instead.
    TExtent measure(const QString& text, const QString&, float) const override {
        float w = 0;
        for (QChar c : text)
            w += widthOf(c);
        return {text.size() > 1 ? w - 1.0f : w, 10.0f};
    }
    TPathData outline(const QString& text, const QString&, float) const override {
        TPathData p;
        const float w = measure(text, {}, 0).width;
        // Only empty text has width 0 here; a space is a box 5 wide like other characters, so text
        // of spaces still gets figures from this source.
        if (w == 0)
            return p;
        p.moveTo({0, 0});
        p.lineTo({w, 0});
        p.lineTo({w, 10});
        p.lineTo({0, 10});
        p.closePath();
        return p;
    }
};

// Centres of the glyph boxes (mean of each figure's four corners).
std::vector<TPointF> glyphCentres(const TPathData& path) {
    std::vector<TPointF> centres;
    TPointF sum;
    int n = 0;
    for (const TPathPoint& p : path.points()) {
        // Curve points are not counted, so the mean is right only for straight-sided figures. The
        // boxes end with a close command, not a repeated first corner, which would pull the mean
        // towards that corner.
        if (p.kind == TPathPointKind::MoveTo || p.kind == TPathPointKind::LineTo) {
            sum += p.point;
            ++n;
        } else if (p.kind == TPathPointKind::Close) {
            centres.push_back(sum / float(n));
            sum = TPointF();
            n = 0;
        }
    }
    return centres;
}

const BoxGlyphs kBoxes;

}  // namespace

// Stretch widens the advance from glyph to glyph, not the glyphs: 'A' still spans 100 to 106, and
// 'B' starts at 100 + 6 × 2 = 112. The width counts the stretched advances, 20, but the stored
// centre is the middle of the drawn box, (100 + 116) / 2 = 108. Vertically the 10 high boxes are
// centred on the start point, from 45 to 55.
TEST(VekPathTextLayout, StraightTextStretchedStandsSideBySide) {
    TVek_Path s = newShape();
    s.drawTextPath("AB", {100, 50}, 12, 0, "Any Family", 0, 2, kBoxes);
    EXPECT_EQ(s.ShapeType(), "TEXT");
    EXPECT_EQ(s.FontFamily(), "Any Family");
    EXPECT_EQ(s.TextStretch(), 2.0f);
    EXPECT_EQ(s.pathText(), "M100,45 L106,45 L106,55 L100,55 Z M112,45 L116,45 L116,55 L112,55 Z ");
    EXPECT_EQ(s.Width(), (6.0f + 4.0f) * 2.0f);  // glyphs measured one by one
    EXPECT_EQ(s.Height(), 10.0f);
    EXPECT_EQ(s.StoredCenter(), TPointF(108, 50));
    EXPECT_TRUE(s.fillPath());
}

// Unturned, the text spans x from 0 to 6 + 6 + 4 = 16 and y from -5 to 5. Turning by 90 degrees
// swaps the sides to 10 by 16 but leaves the centre at (8,0), which would move if the turn were
// about the start point.
TEST(VekPathTextLayout, StraightTextTurnsAboutItsBox) {
    TVek_Path s = newShape();
    s.drawTextPath("AAB", {0, 0}, 12, 90, "F", 0, 1, kBoxes);
    const TRectF box = s.getMinMaxRect();
    EXPECT_NEAR(box.width(), 10.0f, 1e-4);
    EXPECT_NEAR(box.height(), 16.0f, 1e-4);
    EXPECT_NEAR(s.StoredCenter().x, 8.0f, 1e-4);
    EXPECT_NEAR(s.StoredCenter().y, 0.0f, 1e-4);

    // A negative radius lays the text out straight and does not turn it.
    TVek_Path n = newShape();
    n.drawTextPath("AAB", {0, 0}, 12, 90, "F", -5, 1, kBoxes);
    EXPECT_NEAR(n.getMinMaxRect().width(), 16.0f, 1e-4);
}

TEST(VekPathTextLayout, BentTextRunsOverTheCircle) {
    TVek_Path s = newShape();
    const float r = 30;
    s.drawTextPath("ABC", {0, 0}, 12, 0, "F", r, 1, kBoxes);
    const std::vector<TPointF> c = glyphCentres(s.Data());
    ASSERT_EQ(c.size(), 3u);
    EXPECT_NEAR(c[0].x, 0.0f, 1e-4);  // the first glyph is centred on the start point
    EXPECT_NEAR(c[0].y, 0.0f, 1e-4);
    // The circle's centre lies one radius to the right of the start point, so the text begins at
    // the leftmost point and the glyph centres, not their baselines, lie on the circle.
    const TPointF centre(r, 0);
    for (const TPointF& p : c)
        EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), r, 1e-3);
    EXPECT_LT(c[1].y, 0.0f);  // over the top: y grows downward
    EXPECT_GT(c[2].x, c[1].x);
}

TEST(VekPathTextLayout, BentTextLongerThanTheCircleIsSqueezedOntoOneTurn) {
    TVek_Path s = newShape();
    const float r = 10;
    const QString text = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";  // 30 × 6 = 180 > 20π at stretch 1
    s.drawTextPath(text, {0, 0}, 12, 0, "F", r, 1.5f, kBoxes);
    EXPECT_EQ(s.TextStretch(), 1.5f);
    // The reported stretch and width keep the requested 1.5; the squeeze affects only where the
    // glyphs are placed.
    EXPECT_EQ(s.Width(), 180.0f * 1.5f);
    const std::vector<TPointF> c = glyphCentres(s.Data());
    ASSERT_EQ(c.size(), 30u);
    // W = 179 gives the squeezed stretch s = 20π / 179; glyph i sits at
    // angle 2π × p[i] / (T × s) with p[i] = 6 i s and T = 180.
    const double phiLast = 2 * std::numbers::pi * (6.0 * 29) / 180.0;
    const TPointF expected(float(r + r * std::cos(phiLast - std::numbers::pi)),
                           float(r * std::sin(phiLast - std::numbers::pi)));
    EXPECT_NEAR(c.back().x, expected.x, 1e-3);
    EXPECT_NEAR(c.back().y, expected.y, 1e-3);
}

struct BadTextCase {
    const char* name;
    QString text;
    float radius;
    float stretch;
};

class TextBadInput : public ::testing::TestWithParam<BadTextCase> {};

// Each case runs with both the boxes and the system fonts, since real fonts may have no outline
// where the boxes do, as for spaces. Empty bent text and zero stretch matter most: a glyph's angle
// is divided by total width times stretch, so a zero there would give NaN, which the path text
// refuses to write.
TEST_P(TextBadInput, GivesWritableCoordinates) {
    const BadTextCase& c = GetParam();
    // The cast gives both list elements the same pointer type; otherwise the type of the braced
    // list could not be deduced.
    for (const TGlyphSource* glyphs : {static_cast<const TGlyphSource*>(&kBoxes), &systemGlyphSource()}) {
        TVek_Path s = newShape();
        s.drawTextPath(c.text, {3, 4}, 10, 30, "No Such Family Anywhere", c.radius, c.stretch, *glyphs);
        EXPECT_TRUE(allFinite(s.Data())) << c.name;
        EXPECT_NO_THROW(s.pathText()) << c.name;
        EXPECT_TRUE(std::isfinite(s.Width()) && std::isfinite(s.Height())) << c.name;
        EXPECT_TRUE(std::isfinite(s.StoredCenter().x) && std::isfinite(s.StoredCenter().y)) << c.name;
        // The shape keeps the requested family name even if no such font is installed.
        EXPECT_EQ(s.FontFamily(), "No Such Family Anywhere");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TextBadInput,
                         ::testing::Values(BadTextCase{"EmptyStraight", "", 0, 1},
                                           BadTextCase{"EmptyBent", "", 10, 1},
                                           BadTextCase{"StretchZeroStraight", "AB", 0, 0},
                                           BadTextCase{"StretchZeroBent", "AB", 10, 0},
                                           BadTextCase{"RadiusZero", "AB", 0, 1},
                                           BadTextCase{"OnlySpacesBent", "   ", 10, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no points there is no box to take a centre from, so the centre is (0,0) and not the start
// point (3,4). The height still comes from the glyph source, which reports 10 for empty text.
TEST(VekPathTextLayout, EmptyTextGivesEmptyOutline) {
    TVek_Path s = newShape();
    s.drawTextPath("", {3, 4}, 10, 0, "F", 0, 1, kBoxes);
    EXPECT_TRUE(s.Data().isEmpty());
    EXPECT_EQ(s.StoredCenter(), TPointF(0, 0));
    EXPECT_EQ(s.Width(), 0.0f);
    EXPECT_EQ(s.Height(), 10.0f);  // the height of an empty layout
}

// No glyph source is passed, so the default one is used. Outlines differ with the fonts installed,
// so the checks are ranges, and either curves or lines are accepted.
TEST(VekPathTextLayout, SystemFontsGiveFilledGlyphOutlines) {
    TVek_Path s = newShape();
    s.drawTextPath("Hi", {0, 0}, 10, 0, "Meiryo UI", 0, 1);
    ASSERT_FALSE(s.Data().isEmpty());
    EXPECT_TRUE(hasKind(s.Data(), TPathPointKind::CurveTo) || hasKind(s.Data(), TPathPointKind::LineTo));
    EXPECT_GT(s.Width(), 1.0f);
    EXPECT_GT(s.Height(), 5.0f);
    EXPECT_LT(s.Height(), 30.0f);  // sized in model units per em, not by screen resolution
    EXPECT_TRUE(s.fillPath());     // glyph contours end closed
    const TRectF box = s.getMinMaxRect();
    // Glyphs may reach slightly left of the start point, so a margin of one unit is allowed.
    EXPECT_GE(box.left, -1.0f);
    EXPECT_NEAR(box.center().y, 0.0f, s.Height() / 2);  // centred vertically on the start point
}
