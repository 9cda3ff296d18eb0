// Invariants under test: exactly one entry selected after every selection
// call; a shape's entry is found by index, else by colour; no index, stored
// or passed, ever reads outside the 40 entries; the reset restores only what
// the built-in table says.
#include "model/draw_pallet.h"
#include "core/ini_file.h"
#include "model/vek_path.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

namespace {

// Counts the flags directly, because getSelectedPalletIndex returns the last flagged entry and
// would hide a second one.
int selectedCount(const TPalletList& p) {
    int n = 0;
    for (int i = 0; i < TPalletList::count(); ++i)
        n += p.at(i).FIsSelected ? 1 : 0;
    return n;
}

// The switch picks which of two stored colours GetColor and SetColor use, and a new entry starts
// on the dark one. Each SetColor must leave the other colour as it was, so both are checked after
// each write.
TEST(DrawPallet, ColorFollowsBackgroundSwitch) {
    TDrawPallet e;
    e.FColor_BlackMode = 0xFF112233;
    e.FColor_WhiteMode = 0xFF445566;
    EXPECT_EQ(e.GetColor(), 0xFF112233u);
    e.SetColor(0xFFAAAAAA);
    EXPECT_EQ(e.FColor_BlackMode, 0xFFAAAAAAu);
    EXPECT_EQ(e.FColor_WhiteMode, 0xFF445566u);
    e.FIsBlackBackgroundMode = false;
    EXPECT_EQ(e.GetColor(), 0xFF445566u);
    e.SetColor(0xFF010203);
    EXPECT_EQ(e.FColor_WhiteMode, 0xFF010203u);
    EXPECT_EQ(e.FColor_BlackMode, 0xFFAAAAAAu);
}

TEST(DrawPallet, NewPaletteHasBuiltInValues) {
    const TPalletList p;
    struct Row {
        int index;
        TAlphaColor dark, white;
        float thickness;
        TStrokeDash dash;
    };
    const Row rows[] = {
        {0, 0xFF00FFFF, 0xFF00008B, 1.5f, TStrokeDash::Solid},
        {2, 0xFFFFFFFF, 0xFF000000, 1.2f, TStrokeDash::Solid},
        {3, 0xFFFFFF00, 0xFFBDB76B, 1.1f, TStrokeDash::Dash},
        {6, 0xFF808080, 0xFFA9A9A9, 1.8f, TStrokeDash::DashDotDot},
        {35, 0xFFBBBBBB, 0xFFBBBBBB, 1.5f, TStrokeDash::Solid},
        {36, 0xFFFFFFFF, 0xFFD2691E, 1.0f, TStrokeDash::Dot},
        {37, 0xFFEE82EE, 0xFFEE82EE, 1.5f, TStrokeDash::Dash},
        {38, 0xFFFFFFFF, 0xFF000000, 2.0f, TStrokeDash::Solid},
        {39, 0xFFFF00FF, 0xFFFF40FF, 1.5f, TStrokeDash::Solid},
    };
    for (const Row& r : rows) {
        const TDrawPallet& e = p.at(r.index);
        SCOPED_TRACE("entry " + std::to_string(r.index));
        EXPECT_EQ(e.FColor_BlackMode, r.dark);
        EXPECT_EQ(e.FColor_WhiteMode, r.white);
        EXPECT_FLOAT_EQ(e.FThickness, r.thickness);
        EXPECT_EQ(e.FDash, r.dash);
    }
    for (int i = 0; i < TPalletList::count(); ++i) {
        const TDrawPallet& e = p.at(i);
        EXPECT_EQ(e.FIsSelected, i == 0) << i;
        EXPECT_TRUE(e.FIsVisible) << i;
        EXPECT_FALSE(e.FIgnoreInPrinting) << i;
        EXPECT_TRUE(e.FIsBlackBackgroundMode) << i;
    }
    EXPECT_EQ(p.getSelectedPalletIndex(), 0);
}

TEST(DrawPallet, ResetRestoresTableButKeepsFlagsAndUserDashes) {
    TPalletList p;
    // The fields are moved away from the table first, so that what the reset restores and what it
    // leaves alone can be told apart.
    for (int i = 0; i < TPalletList::count(); ++i) {
        TDrawPallet& e = p.at(i);
        e.FColor_BlackMode = e.FColor_WhiteMode = 0xFF123456;
        e.FThickness = 4.0f;
        e.FDash = TStrokeDash::Dot;
        e.FIgnoreInPrinting = true;
        e.FIsVisible = false;
        e.FIsBlackBackgroundMode = false;
    }
    p.selectPaletteEntry(7);
    p.initDefaultPallet();

    const TPalletList fresh;
    for (int i = 0; i < TPalletList::count(); ++i) {
        const TDrawPallet& e = p.at(i);
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(e.FColor_BlackMode, fresh.at(i).FColor_BlackMode);
        EXPECT_EQ(e.FColor_WhiteMode, fresh.at(i).FColor_WhiteMode);
        EXPECT_FLOAT_EQ(e.FThickness, fresh.at(i).FThickness);
        // resetDash is empty for entries whose dash the reset must not touch; those keep the Dot
        // set above. Entry 36 is Dot in the table too, so the comparison cannot tell the two apart
        // there; the lists below settle it.
        const bool resetsDash = TPalletList::defaultOf(i).resetDash.has_value();
        EXPECT_EQ(e.FDash, resetsDash ? fresh.at(i).FDash : TStrokeDash::Dot);
        EXPECT_TRUE(e.FIgnoreInPrinting);
        EXPECT_FALSE(e.FIsVisible);
        EXPECT_FALSE(e.FIsBlackBackgroundMode);
    }
    EXPECT_EQ(p.getSelectedPalletIndex(), 7);
    // The dashes the reset writes: entries 3 to 6, 8, 9 and 36 to 39.
    for (int i : {3, 4, 5, 6, 8, 9, 36, 37, 38, 39})
        EXPECT_TRUE(TPalletList::defaultOf(i).resetDash.has_value()) << i;
    for (int i : {0, 1, 2, 7, 10, 20, 35})
        EXPECT_FALSE(TPalletList::defaultOf(i).resetDash.has_value()) << i;
}

struct PathCase {
    const char* name;
    const char* shapeType;
    int palletIndex;
    TAlphaColor color;
    TStrokeDash dash;
    bool whiteBackground;
    int expected;
};

// googletest finds this overload by argument type and prints the case's name on failure, not the
// raw bytes of the struct.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class PalletOfPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(PalletOfPath, FindsEntry) {
    const PathCase& c = GetParam();
    TPalletList p;
    p.setBlackBackgroundMode(!c.whiteBackground);
    EXPECT_EQ(p.getPalletIndexOfPath(QString::fromLatin1(c.shapeType), c.palletIndex, c.color, c.dash),
              c.expected);
    const TDrawPallet* e = p.getPalletOfPath(QString::fromLatin1(c.shapeType), c.palletIndex, c.color, c.dash);
    // The pointer must address the entry inside p itself, not a copy, and is null exactly where
    // the index is -1.
    EXPECT_EQ(e, c.expected < 0 ? nullptr : &p.at(c.expected));
}

// The lookup goes in steps: S_HOLE gives 36 whatever its index, then an index from 0 to 39 is
// taken as it is, then colour and dash together, then colour alone, else -1. For example, index 40
// with colour 0xFFFF0000 skips the index step and ends at entry 10. The last case writes the
// smallest int as -2147483647 - 1, because 2147483648 does not fit in an int. The generator at the
// end needs names that are unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, PalletOfPath,
    ::testing::Values(
        PathCase{"HoleWithIndexZero", "S_HOLE", 0, 0xFF00FFFF, TStrokeDash::Solid, false, 36},
        PathCase{"HoleWithoutIndex", "S_HOLE", -1, 0xFF000000, TStrokeDash::Solid, false, 36},
        PathCase{"HoleWithIndexOutOfRange", "S_HOLE", 500, 0xFF000000, TStrokeDash::Solid, false, 36},
        // The stored index wins even when the colour no longer matches the entry.
        PathCase{"IndexZeroAfterSwitch", "LINE", 0, 0xFF00FFFF, TStrokeDash::Solid, true, 0},
        PathCase{"IndexThirtyNine", "LINE", 39, 0xFF000000, TStrokeDash::Dot, false, 39},
        // Entries 5 and 6 share their colour; the dash decides.
        PathCase{"ColourAndDash", "LINE", -1, 0xFF808080, TStrokeDash::DashDotDot, false, 6},
        PathCase{"ColourOnlyWhenDashDiffers", "LINE", -1, 0xFF0000BB, TStrokeDash::Dot, false, 12},
        PathCase{"ColourOfWhiteMode", "LINE", -1, 0xFF00008B, TStrokeDash::Solid, true, 0},
        PathCase{"DarkColourNotMatchedOnWhite", "LINE", -1, 0xFF00FFFF, TStrokeDash::Solid, true, -1},
        PathCase{"NoMatch", "LINE", -1, 0xFF010203, TStrokeDash::Solid, false, -1},
        // An index of 40 or more never addresses an entry directly.
        PathCase{"IndexFortyFallsBackToColour", "LINE", 40, 0xFFFF0000, TStrokeDash::Solid, false, 10},
        PathCase{"HugeIndexNoMatch", "LINE", 2147483647, 0xFF010203, TStrokeDash::Solid, false, -1},
        PathCase{"NegativeIndexNoMatch", "ARC", -2147483647 - 1, 0xFF010203, TStrokeDash::Dash, false, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawPallet, ShapeOverloadsReadTheShapesFields) {
    TPalletList p;
    // Index 0 is valid here, yet the hole type takes precedence and gives 36.
    TVek_Path hole(0, 0xFF010203, 1.0f, TStrokeDash::Solid, 1);
    hole.setShapeType(shape_kind::Hole);
    EXPECT_EQ(p.getPalletIndexOfPath(hole), 36);
    EXPECT_EQ(p.getPalletOfPath(hole), &p.at(36));

    const TVek_Path unknown(-1, 0xFF808080, 1.0f, TStrokeDash::DashDot, 2);
    EXPECT_EQ(p.getPalletIndexOfPath(unknown), 5);
    // Index 55 is out of range and the colour matches no entry. Three answers follow from that: no
    // entry, still visible, and index 0 for a shape being read.
    const TVek_Path stray(55, 0xFF010203, 1.0f, TStrokeDash::Solid, 3);
    EXPECT_EQ(p.getPalletOfPath(stray), nullptr);
    EXPECT_TRUE(p.isPathVisible(stray));
    EXPECT_EQ(p.palletIndexForReadShape(stray), 0);

    p.togglePaletteVisibility(5);
    EXPECT_FALSE(p.isPathVisible(unknown));
}

TEST(DrawPallet, ShapeWithoutEntryCountsAsVisible) {
    TPalletList p;
    p.togglePaletteVisibility(12);
    // Index -1 and a dash that differs still lead to entry 12 by colour, so the shape is hidden
    // with it.
    EXPECT_FALSE(p.isPathVisible("LINE", -1, 0xFF0000BB, TStrokeDash::Dot));
    EXPECT_TRUE(p.isPathVisible("LINE", -1, 0xFF010203, TStrokeDash::Solid));
    p.togglePaletteVisibility(36);
    EXPECT_FALSE(p.isPathVisible("S_HOLE", 3, 0xFF010203, TStrokeDash::Solid));
}

// Where the plain lookup would answer -1, this one answers 0, so a shape without a match still
// gets an entry.
TEST(DrawPallet, IndexOfReadShapeAlwaysInRange) {
    const TPalletList p;
    EXPECT_EQ(p.palletIndexForReadShape("LINE", 17, 0xFF010203, TStrokeDash::Solid), 17);
    EXPECT_EQ(p.palletIndexForReadShape("LINE", 40, 0xFFFF0000, TStrokeDash::Solid), 10);
    EXPECT_EQ(p.palletIndexForReadShape("LINE", -1, 0xFF010203, TStrokeDash::Solid), 0);
    EXPECT_EQ(p.palletIndexForReadShape("LINE", 99999, 0xFF010203, TStrokeDash::Solid), 0);
    EXPECT_EQ(p.palletIndexForReadShape("S_HOLE", 77, 0xFF010203, TStrokeDash::Solid), 36);
}

TEST(DrawPallet, OutOfRangeIndexNeverReadsPastPalette) {
    TPalletList p;
    // -1 and 40 lie just outside the range; the two extremes show faults in index arithmetic or
    // conversion.
    for (int bad : {-1, 40, 1000, -2147483647 - 1, 2147483647}) {
        EXPECT_EQ(p.find(bad), nullptr) << bad;
        EXPECT_THROW((void)p.at(bad), std::out_of_range) << bad;
        EXPECT_THROW(p.selectPaletteEntry(bad), std::out_of_range) << bad;
        EXPECT_THROW(p.togglePaletteVisibility(bad), std::out_of_range) << bad;
        EXPECT_THROW((void)p.styleOf(bad), std::out_of_range) << bad;
        EXPECT_THROW((void)TPalletList::defaultOf(bad), std::out_of_range) << bad;
    }
    // The range check has to come before the flags are cleared, or a refused selection would leave
    // none selected.
    EXPECT_EQ(p.getSelectedPalletIndex(), 0);
    EXPECT_EQ(selectedCount(p), 1);
}

TEST(DrawPallet, SelectionKeepsExactlyOneEntry) {
    TPalletList p;
    p.selectPaletteEntry(23);
    EXPECT_EQ(selectedCount(p), 1);
    EXPECT_EQ(p.getSelectedPalletIndex(), 23);
    EXPECT_EQ(p.getSelectedPallet(), &p.at(23));
    p.selectPaletteEntry(39);
    EXPECT_EQ(selectedCount(p), 1);
    EXPECT_EQ(p.getSelectedPalletIndex(), 39);

    // Entry 5 is hidden first: showAllPaletteEntries must set the flag, and toggling it instead
    // would bring 5 back.
    p.togglePaletteVisibility(5);
    p.showAllPaletteEntries(false);
    // Hiding all entries also moves the selection, here from 39 back to 0.
    EXPECT_EQ(p.getSelectedPalletIndex(), 0);
    EXPECT_EQ(selectedCount(p), 1);
    for (int i = 0; i < TPalletList::count(); ++i)
        EXPECT_FALSE(p.at(i).FIsVisible) << i;
    p.showAllPaletteEntries(true);
    for (int i = 0; i < TPalletList::count(); ++i)
        EXPECT_TRUE(p.at(i).FIsVisible) << i;
}

TEST(DrawPallet, SelectedIsLastFlaggedAndNoneGivesMinusOne) {
    TPalletList p;
    // Writing the flag through at() bypasses selectPaletteEntry, which makes states with no or
    // several selected entries possible. The query must then give -1, or the highest flagged
    // index, 30 rather than 4.
    p.at(0).FIsSelected = false;
    EXPECT_EQ(p.getSelectedPalletIndex(), -1);
    EXPECT_EQ(p.getSelectedPallet(), nullptr);
    p.at(4).FIsSelected = true;
    p.at(30).FIsSelected = true;
    EXPECT_EQ(p.getSelectedPalletIndex(), 30);
}

TEST(DrawPallet, ToggleAndBackgroundSwitch) {
    TPalletList p;
    // The return value is the new visibility: false after hiding, true after the second call.
    EXPECT_FALSE(p.togglePaletteVisibility(8));
    EXPECT_FALSE(p.at(8).FIsVisible);
    EXPECT_TRUE(p.togglePaletteVisibility(8));

    p.setBlackBackgroundMode(false);
    // Repeated because the call sets the mode and must not flip it; the white colours have to
    // stay.
    p.setBlackBackgroundMode(false);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(p.styleOf(0), (TLineStyle{0xFF00008B, 1.5f, TStrokeDash::Solid}));
    EXPECT_EQ(p.styleOf(36), (TLineStyle{0xFFD2691E, 1.0f, TStrokeDash::Dot}));
    p.setBlackBackgroundMode(true);
    EXPECT_EQ(p.styleOf(0).color, 0xFF00FFFFu);
}

TEST(DrawPalletOptions, WritesSectionsInOrderAndReadsThemBack) {
    TPalletList saved;
    // 0.1f is not exact: widened to double and written with 15 digits it reads 0.100000001490116,
    // as expected below.
    saved.at(0).FThickness = 0.1f;
    saved.at(0).FDash = TStrokeDash::Dot;
    saved.at(0).FIgnoreInPrinting = true;
    // Above 2^31, so it shows that colours are written unsigned: 0x80123456 is 2148676694.
    saved.at(39).FColor_BlackMode = 0x80123456;
    IniFile ini;
    writePalletOptions(saved, ini);

    const QString text = ini.toText();
    EXPECT_TRUE(text.startsWith("[LinePallet0]\r\nThickness=0.100000001490116\r\nColor=4278255615\r\n"
                                "ColorW=4278190219\r\nDash=Dot\r\nNotForPrint=1\r\n"))
        << text.left(200).toStdString();
    EXPECT_TRUE(text.contains("[LinePallet39]\r\nThickness=1.5\r\nColor=2148676694\r\n"))
        << text.toStdString();

    TPalletList loaded;
    loaded.selectPaletteEntry(9);
    loaded.togglePaletteVisibility(3);
    readPalletOptions(loaded, IniFile::fromText(text));
    for (int i = 0; i < TPalletList::count(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        const TDrawPallet& a = saved.at(i);
        const TDrawPallet& b = loaded.at(i);
        EXPECT_EQ(a.FThickness, b.FThickness);
        EXPECT_EQ(a.FColor_BlackMode, b.FColor_BlackMode);
        EXPECT_EQ(a.FColor_WhiteMode, b.FColor_WhiteMode);
        EXPECT_EQ(a.FDash, b.FDash);
        EXPECT_EQ(a.FIgnoreInPrinting, b.FIgnoreInPrinting);
    }
    // Selection and visibility are not stored.
    EXPECT_EQ(loaded.getSelectedPalletIndex(), 9);
    EXPECT_FALSE(loaded.at(3).FIsVisible);
}

TEST(DrawPalletOptions, MissingAndMalformedKeys) {
    const IniFile ini = IniFile::fromText(
        "[LinePallet3]\nThickness=2,5\n"           // decimal comma; Dash missing reads Solid
        "[LinePallet4]\nThickness=abc\nColor=-1\nDash=Wavy\nNotForPrint=7\n"
        "[LinePallet5]\nThickness=-3\nColorW=4294967296\nDash=Custom\nNotForPrint=x\n"
        "[LinePallet6]\nThickness=nan\n");
    TPalletList p;
    // Entry 5 starts with true, so the malformed NotForPrint=x is seen to keep the value instead
    // of reading as false.
    p.at(5).FIgnoreInPrinting = true;
    readPalletOptions(p, ini);
    const TPalletList fresh;

    EXPECT_FLOAT_EQ(p.at(3).FThickness, 2.5f);
    // A missing Dash key does not keep the old value: entry 3 starts as Dash and becomes Solid,
    // while its missing colour stays.
    EXPECT_EQ(p.at(3).FDash, TStrokeDash::Solid);
    EXPECT_EQ(p.at(3).FColor_BlackMode, fresh.at(3).FColor_BlackMode);

    // Text, negative numbers and nan are no thickness, so entries 4, 5 and 6 keep theirs.
    EXPECT_FLOAT_EQ(p.at(4).FThickness, fresh.at(4).FThickness);
    EXPECT_EQ(p.at(4).FColor_BlackMode, 0xFFFFFFFFu);  // low 32 bits of -1
    EXPECT_EQ(p.at(4).FDash, TStrokeDash::Dot);        // unknown name keeps the dash
    // 7 counts as set; the flag is not limited to 0 and 1.
    EXPECT_TRUE(p.at(4).FIgnoreInPrinting);

    EXPECT_FLOAT_EQ(p.at(5).FThickness, fresh.at(5).FThickness);
    EXPECT_EQ(p.at(5).FColor_WhiteMode, 0u);  // 2^32 keeps its low 32 bits
    EXPECT_EQ(p.at(5).FDash, TStrokeDash::Custom);
    EXPECT_TRUE(p.at(5).FIgnoreInPrinting);

    EXPECT_FLOAT_EQ(p.at(6).FThickness, fresh.at(6).FThickness);
    // A section that is missing altogether: Dash reads as "Solid".
    EXPECT_EQ(p.at(8).FDash, TStrokeDash::Solid);
    EXPECT_EQ(p.at(8).FColor_WhiteMode, fresh.at(8).FColor_WhiteMode);
}

TEST(StrokeDash, NamesAndNumbersRoundTrip) {
    for (int v = 0; v <= 5; ++v) {
        const TStrokeDash d = *strokeDashFromInt(v);
        EXPECT_EQ(strokeDashFromName(strokeDashName(d)), d) << v;
    }
    EXPECT_EQ(strokeDashName(TStrokeDash::DashDotDot), "DashDotDot");
    // Names are matched with their capitals, so dash is not Dash.
    EXPECT_FALSE(strokeDashFromName("dash").has_value());
    EXPECT_FALSE(strokeDashFromName("").has_value());
    EXPECT_FALSE(strokeDashFromInt(6).has_value());
    EXPECT_FALSE(strokeDashFromInt(-1).has_value());
}

}  // namespace
