// Invariants under test: an SVG import takes what the file draws. Elements
// under display:none (by attribute or style, on themselves or on any
// ancestor, whatever they say of themselves) and drawing elements whose
// visibility is hidden (inherited, a child may show itself again) are left
// out and counted; so are flowed texts with their frames. A use draws its
// element unless that element's own display is none, and its clone inherits
// the use's visibility, not that of the element's ancestors.
#include "io/svg_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

struct HiddenCase {
    const char* name;
    const char* body;  // beside a drawn line from (0, 0) to (10, 0)
    int hiddenByDisplay;
    int hiddenByVisibility;
    int flowedTexts;
    // The lines that come in besides the drawn one: their x ends.
    std::vector<float> alsoDrawn;
};

void PrintTo(const HiddenCase& c, std::ostream* os) { *os << c.name; }

class SvgHiddenElements : public ::testing::TestWithParam<HiddenCase> {};

TEST_P(SvgHiddenElements, OnlyTheDrawnShapesComeInAndTheRestIsCounted) {
    const HiddenCase& c = GetParam();
    int ids = 0;
    const QString svg = QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)"
                                       R"(<line x2="10"/>%1</svg>)")
                            .arg(QString::fromUtf8(c.body));
    TSvgImportOptions options;
    const TSvgImportResult r = importSVGData(svg.toUtf8(), options, [&ids] { return ++ids; });

    std::vector<float> ends;
    for (const TVek_Path& s : r.shapes) {
        EXPECT_EQ(s.ShapeType().toStdString(), shape_kind::Line.toStdString());
        ends.push_back(std::max(s.StartPt().x, s.EndPt().x));
    }
    std::vector<float> expected{10.0f};
    expected.insert(expected.end(), c.alsoDrawn.begin(), c.alsoDrawn.end());
    std::sort(ends.begin(), ends.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ends, expected);
    EXPECT_EQ(r.leftOut.hiddenByDisplay, c.hiddenByDisplay);
    EXPECT_EQ(r.leftOut.hiddenByVisibility, c.hiddenByVisibility);
    EXPECT_EQ(r.leftOut.flowedTexts, c.flowedTexts);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SvgHiddenElements,
    ::testing::Values(
        HiddenCase{"DisplayAttribute", R"(<rect width="50" height="50" display="none"/>)", 1, 0, 0, {}},
        HiddenCase{"DisplayInStyle",
                   R"(<circle r="30" style="fill:red; display : None !important"/><text style="display:none">a</text>)",
                   2, 0, 0, {}},
        // An Inkscape layer hidden with all it holds; its child cannot show
        // itself again, a use inside counts once, definitions inside not.
        HiddenCase{"DisplayInheritedThroughAGroup",
                   R"(<g style="display:none"><path d="M0 0 L50 50"/><g><line x2="30" display="inline"/></g>)"
                   R"(<use href="#l"/><defs><line id="l" x2="40"/></defs></g>)",
                   3, 0, 0, {}},
        HiddenCase{"DisplayAttributeLosesToTheStyle", R"(<line x2="20" display="none" style="display:inline"/>)", 0,
                   0, 0, {20.0f}},
        HiddenCase{"VisibilityAttribute", R"(<path d="M0,0 L30,30" visibility="hidden"/>)", 0, 1, 0, {}},
        HiddenCase{"VisibilityInStyle",
                   R"(<polygon points="0,0 30,0 30,30" style="visibility:collapse"/><ellipse rx="5" ry="3" style="visibility: hidden"/>)",
                   0, 2, 0, {}},
        HiddenCase{"VisibleChildOfAHiddenGroup",
                   R"(<g visibility="hidden"><rect width="40" height="40"/><g><line x2="20" style="visibility:visible"/>)"
                   R"(<line x2="30"/></g></g>)",
                   0, 2, 0, {20.0f}},
        HiddenCase{"FlowedTextAndItsFrame",
                   R"(<flowRoot><flowRegion><rect width="60" height="20"/></flowRegion><flowPara>words</flowPara></flowRoot>)",
                   0, 0, 1, {}},
        // A use's element: hidden by its own display, not by that of its
        // ancestors, which it is not drawn among.
        HiddenCase{"UseOfAnElementWhoseDisplayIsNone",
                   R"(<defs><line id="h" x2="20" style="display:none"/></defs><use href="#h"/>)", 1, 0, 0, {}},
        HiddenCase{"UseOfAnElementInAHiddenLayer",
                   R"(<g style="display:none"><line id="s" x2="20"/></g><use href="#s"/>)", 1, 0, 0, {20.0f}},
        HiddenCase{"UseHiddenByVisibilityWithAVisibleElement",
                   R"(<defs><line id="a" x2="20"/><line id="b" x2="30" visibility="visible"/></defs>)"
                   R"(<use href="#a" visibility="hidden"/><use href="#b" style="visibility:hidden"/>)",
                   0, 1, 0, {30.0f}}),
    [](const ::testing::TestParamInfo<HiddenCase>& info) { return std::string(info.param.name); });

TEST(SvgHiddenRoot, ARootWhoseDisplayIsNoneDrawsNothing) {
    int ids = 0;
    const TSvgImportResult r = importSVGData(
        R"(<svg viewBox="0 0 10 10" style="display:none"><line x2="10"/><g><rect width="1" height="1"/></g></svg>)",
        {}, [&ids] { return ++ids; });
    EXPECT_TRUE(r.shapes.empty());
    EXPECT_EQ(r.leftOut.hiddenByDisplay, 2);
}

}  // namespace
