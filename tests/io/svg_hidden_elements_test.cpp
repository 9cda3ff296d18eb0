// Invariants under test: an SVG import takes what the file draws. Elements
// under display:none (by attribute or style, on themselves or on any
// ancestor, whatever they say of themselves) and drawing elements whose
// visibility is hidden (inherited, a child may show itself again) are left
// out and counted; so are flowed texts with their frames, elements of
// opacity 0 or inside one, elements neither filled nor stroked (fill and
// stroke inherited; the fill is black where nothing says otherwise), and
// the children of a switch but the first that applies. A use draws its
// element unless that element's own display is none, and its clone inherits
// the use's visibility and paint, not those of the element's ancestors.
#include "io/svg_import.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

struct HiddenCase {
    const char* name;
    const char* body;  // beside a drawn line from (0, 0) to (10, 0)
    TSvgLeftOut leftOut;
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
    EXPECT_EQ(r.leftOut.hiddenByDisplay, c.leftOut.hiddenByDisplay);
    EXPECT_EQ(r.leftOut.hiddenByVisibility, c.leftOut.hiddenByVisibility);
    EXPECT_EQ(r.leftOut.flowedTexts, c.leftOut.flowedTexts);
    EXPECT_EQ(r.leftOut.transparent, c.leftOut.transparent);
    EXPECT_EQ(r.leftOut.unpainted, c.leftOut.unpainted);
    EXPECT_EQ(r.leftOut.notChosen, c.leftOut.notChosen);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SvgHiddenElements,
    ::testing::Values(
        HiddenCase{"DisplayAttribute", R"(<rect width="50" height="50" display="none"/>)", {.hiddenByDisplay = 1}, {}},
        HiddenCase{"DisplayInStyle",
                   R"(<circle r="30" style="fill:red; display : None !important"/><text style="display:none">a</text>)",
                   {.hiddenByDisplay = 2}, {}},
        // An Inkscape layer hidden with all it holds; its child cannot show
        // itself again, a use inside counts once, definitions inside not.
        HiddenCase{"DisplayInheritedThroughAGroup",
                   R"(<g style="display:none"><path d="M0 0 L50 50"/><g><line x2="30" display="inline"/></g>)"
                   R"(<use href="#l"/><defs><line id="l" x2="40"/></defs></g>)",
                   {.hiddenByDisplay = 3}, {}},
        HiddenCase{"DisplayAttributeLosesToTheStyle", R"(<line x2="20" display="none" style="display:inline"/>)", {}, {20.0f}},
        HiddenCase{"VisibilityAttribute", R"(<path d="M0,0 L30,30" visibility="hidden"/>)", {.hiddenByVisibility = 1}, {}},
        HiddenCase{"VisibilityInStyle",
                   R"(<polygon points="0,0 30,0 30,30" style="visibility:collapse"/><ellipse rx="5" ry="3" style="visibility: hidden"/>)",
                   {.hiddenByVisibility = 2}, {}},
        HiddenCase{"VisibleChildOfAHiddenGroup",
                   R"(<g visibility="hidden"><rect width="40" height="40"/><g><line x2="20" style="visibility:visible"/>)"
                   R"(<line x2="30"/></g></g>)",
                   {.hiddenByVisibility = 2}, {20.0f}},
        HiddenCase{"FlowedTextAndItsFrame",
                   R"(<flowRoot><flowRegion><rect width="60" height="20"/></flowRegion><flowPara>words</flowPara></flowRoot>)",
                   {.flowedTexts = 1}, {}},
        // A use's element: hidden by its own display, not by that of its
        // ancestors, which it is not drawn among.
        HiddenCase{"UseOfAnElementWhoseDisplayIsNone",
                   R"(<defs><line id="h" x2="20" style="display:none"/></defs><use href="#h"/>)", {.hiddenByDisplay = 1}, {}},
        HiddenCase{"UseOfAnElementInAHiddenLayer",
                   R"(<g style="display:none"><line id="s" x2="20"/></g><use href="#s"/>)", {.hiddenByDisplay = 1}, {20.0f}},
        HiddenCase{"OpacityZero",
                   R"(<rect width="50" height="50" opacity="0"/><circle r="30" style="opacity: 0%"/>)"
                   R"(<line x2="20" opacity="0" style="opacity:1"/>)",
                   {.transparent = 2}, {20.0f}},
        // An icon's invisible frame; what a group of opacity 0 holds stays
        // unseen whatever it says of itself.
        HiddenCase{"OpacityZeroOnAGroup",
                   R"(<g style="opacity:0;fill:none"><rect width="100" height="100"/><line x2="30" opacity="1"/>)"
                   R"(<use href="#l"/></g><defs><line id="l" x2="40"/></defs>)",
                   {.transparent = 3}, {}},
        HiddenCase{"NeitherFilledNorStroked",
                   R"(<rect width="100" height="100" style="fill:none"/><path d="M0,0 L30,0" fill="none" stroke="#000"/>)"
                   R"(<polyline points="0,0 40,0" style="stroke:none" fill="transparent"/>)",
                   {.unpainted = 2}, {30.0f}},
        HiddenCase{"FillAndStrokeInherited",
                   R"(<g fill="none"><line x2="20"/><line x2="30" stroke="red"/><line x2="40" style="fill:blue"/>)"
                   R"(<g stroke="none" fill="inherit"><text>a</text></g></g>)",
                   {.unpainted = 2}, {30.0f, 40.0f}},
        HiddenCase{"UseTakesThePaintOfTheUse",
                   R"(<defs><line id="u" x2="20"/></defs><use href="#u" fill="none"/><use href="#u" stroke="black" y="1"/>)",
                   {.unpainted = 1}, {20.0f}},
        HiddenCase{"SwitchDrawsItsFirstChild", R"(<switch><line x2="25"/><g><line x2="80"/><line x2="90"/></g></switch>)",
                   {.notChosen = 2}, {25.0f}},
        // Extensions are not read; English is the reader's language here.
        HiddenCase{"SwitchDrawsTheFirstChildThatApplies",
                   R"(<switch><line x2="20" requiredExtensions="http://ns.example/x"/><line x2="30" systemLanguage="fr, de"/>)"
                   R"(<g systemLanguage="de, en-GB" requiredExtensions=""><line x2="40"/></g><line x2="50"/></switch>)",
                   {.notChosen = 3}, {40.0f}},
        HiddenCase{"SwitchWhoseChoiceDrawsNothing",
                   R"(<switch><foreignObject requiredExtensions="http://ns.example/x"><line x2="20"/></foreignObject>)"
                   R"(<x:data xmlns:x="urn:x"/><line x2="30"/></switch>)",
                   {.notChosen = 2}, {}},
        HiddenCase{"UseOfAChildASwitchDidNotChoose",
                   R"(<switch><line x2="20"/><line id="b" x2="30"/></switch><use href="#b"/>)", {.notChosen = 1},
                   {20.0f, 30.0f}},
        HiddenCase{"UseHiddenByVisibilityWithAVisibleElement",
                   R"(<defs><line id="a" x2="20"/><line id="b" x2="30" visibility="visible"/></defs>)"
                   R"(<use href="#a" visibility="hidden"/><use href="#b" style="visibility:hidden"/>)",
                   {.hiddenByVisibility = 1}, {30.0f}}),
    [](const ::testing::TestParamInfo<HiddenCase>& info) { return std::string(info.param.name); });

TEST(SvgHiddenRoot, ARootWhoseDisplayIsNoneDrawsNothing) {
    int ids = 0;
    const TSvgImportResult r = importSVGData(
        R"(<svg viewBox="0 0 10 10" style="display:none"><line x2="10"/><g><rect width="1" height="1"/></g></svg>)",
        {}, [&ids] { return ++ids; });
    EXPECT_TRUE(r.shapes.empty());
    EXPECT_EQ(r.leftOut.hiddenByDisplay, 2);
}

TEST(SvgHiddenRoot, ARootOfOpacityZeroDrawsNothing) {
    int ids = 0;
    const TSvgImportResult r = importSVGData(
        R"(<svg viewBox="0 0 10 10" opacity="0"><line x2="10"/><g opacity="1"><rect width="1" height="1"/></g></svg>)",
        {}, [&ids] { return ++ids; });
    EXPECT_TRUE(r.shapes.empty());
    EXPECT_EQ(r.leftOut.transparent, 2);
}

// A switch chooses by the reader's languages, the most wanted first: a
// language takes its regional variants, not the other way round.
TEST(SvgSwitch, ChoosesByTheReadersLanguages) {
    const QByteArray svg = R"(<svg viewBox="0 0 100 100"><switch><line x2="10" systemLanguage="de-CH"/>)"
                           R"(<line x2="20" systemLanguage="pt, ja"/><line x2="30" systemLanguage="en-US"/>)"
                           R"(<line x2="40"/></switch></svg>)";
    struct Case {
        QStringList languages;
        float drawn;
    };
    const Case cases[] = {{{"de"}, 10}, {{"pt-BR", "pt", "en"}, 20}, {{"ja", "en"}, 20},
                          {{"en"}, 30}, {{"de-AT"}, 40},             {{}, 40}};
    for (const Case& c : cases) {
        int ids = 0;
        TSvgImportOptions options;
        options.languages = c.languages;
        const TSvgImportResult r = importSVGData(svg, options, [&ids] { return ++ids; });
        ASSERT_EQ(r.shapes.size(), 1u) << c.languages.join(',').toStdString();
        EXPECT_EQ(r.shapes[0].EndPt().x, c.drawn) << c.languages.join(',').toStdString();
        EXPECT_EQ(r.leftOut.notChosen, 3) << c.languages.join(',').toStdString();
    }
}

}  // namespace
