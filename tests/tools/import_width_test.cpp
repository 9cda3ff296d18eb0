// Invariants under test: an SVG drawing of curves is offered at the width its
// curves span and comes in exactly as wide as the answer, whether it is split
// into lines and curves or kept as outlines, however small it is; shapes
// aligned by an edge line up by their extremes.
#include "tools/align_commands.h"
#include "tools/import_commands.h"

#include "model/vek_path.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "import_fixture.h"
#include "tools/editor_core.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace {

// Records the text each width prompt offers.
class WidthOfferPrompts : public RecordingPrompts {
public:
    QStringList offered;
    bool inputText(const QString& caption, const QString& label, QString& value) override {
        offered << value;
        return RecordingPrompts::inputText(caption, label, value);
    }
};

// Left and right of the drawing measured apart from the code under test: the
// cubics of Bézier shapes and outlines at many points, lines by their ends,
// ellipses by their axes.
std::pair<double, double> sampledSpan(const TShapeList& doc) {
    double left = HUGE_VAL, right = -HUGE_VAL;
    const auto take = [&](double x) { left = std::min(left, x), right = std::max(right, x); };
    const auto cubic = [&](TPointF p0, TPointF p1, TPointF p2, TPointF p3) {
        constexpr int kSamples = 20000;
        for (int i = 0; i <= kSamples; ++i) {
            const double t = double(i) / kSamples, u = 1.0 - t;
            take(u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x);
        }
    };
    for (const TVek_Path& s : doc) {
        if (s.ShapeType() == shape_kind::Bezier) {
            cubic(s.StartPt(), s.BezierCp1(), s.BezierCp2(), s.EndPt());
        } else if (s.ShapeType() == shape_kind::Line) {
            take(s.StartPt().x), take(s.EndPt().x);
        } else if (s.ShapeType() == shape_kind::Ellipse) {
            take(s.StoredCenter().x - s.Width() / 2), take(s.StoredCenter().x + s.Width() / 2);
        } else {
            const TPathData& d = s.Data();
            TPointF current;
            for (qsizetype i = 0; i < d.count(); ++i) {
                if (d[i].kind == TPathPointKind::CurveTo) {
                    cubic(current, d[i].point, d[i + 1].point, d[i + 2].point);
                    current = d[i + 2].point;
                    i += 2;
                } else {
                    if (d[i].kind == TPathPointKind::LineTo)
                        take(current.x), take(d[i].point.x);
                    current = d[i].point;
                }
            }
        }
    }
    return {left, right};
}

class ImportWidth : public TImportFixture<WidthOfferPrompts> {};

// A band w millimetres wide whose long sides are waves and whose ends are
// caps of one small cubic each, bulging 0.225 mm out halfway along: what a
// small icon's rounded outline is made of. Its curves span exactly w.
QByteArray curvedBand(double w) {
    const double b = 0.225, x0 = b, x1 = w - b;
    const QString d = QStringLiteral("M%1,1 C%2,0 %3,2 %4,1 C%5,1 %5,1.4 %4,1.4 C%3,2.4 %2,0.4 %1,1.4 C%6,1.4 %6,1 %1,1 Z")
                          .arg(x0)
                          .arg(x0 + (x1 - x0) / 3)
                          .arg(x0 + 2 * (x1 - x0) / 3)
                          .arg(x1)
                          .arg(x1 + 0.3)
                          .arg(x0 - 0.3);
    return QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" width="%1mm" height="3mm" viewBox="0 0 %1 3"><path d="%2"/></svg>)")
        .arg(w)
        .arg(d)
        .toUtf8();
}

}  // namespace

TEST_F(ImportWidth, CurvedDrawingsOfAnySizeComeInAtTheWidthAnswered) {
    for (const double width : {4.0, 40.0, 400.0}) {
        for (const bool split : {true, false}) {
            const std::string name = std::to_string(int(width)) + " mm, " + (split ? "split" : "outlines");
            prompts.offered.clear();
            prompts.fileNames.push_back(file(curvedBand(width)));
            prompts.answers.push_back(split ? Prompts::Answer::Yes : Prompts::Answer::No);
            prompts.texts.push_back(QStringLiteral("100"));
            actImportSVGExecute(core);
            ASSERT_GT(core.document().count(), 0) << name;
            ASSERT_EQ(prompts.offered.size(), 1) << name;
            EXPECT_NEAR(prompts.offered[0].toDouble(), width, 0.01) << name << ": the width offered";
            const auto [left, right] = sampledSpan(core.document());
            EXPECT_NEAR(right - left, 100.0, 0.01) << name << ": the width imported";
            core.undo();
            ASSERT_EQ(core.document().count(), 0) << name;
        }
    }
}

// A path that only moves draws nothing: neither the width offered nor the
// centre the drawing is scaled about may follow its point.
TEST_F(ImportWidth, APathThatDrawsNothingTakesNoRoom) {
    const QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="60mm" height="60mm" viewBox="0 0 60 60">)"
                           R"(<line x1="20" y1="30" x2="32" y2="30" stroke="#000"/><path d="M 35 45"/></svg>)";
    for (const bool split : {true, false}) {
        const std::string name = split ? "split" : "outlines";
        prompts.offered.clear();
        prompts.fileNames.push_back(file(svg));
        prompts.answers.push_back(split ? Prompts::Answer::Yes : Prompts::Answer::No);
        prompts.texts.push_back(QStringLiteral("100"));
        actImportSVGExecute(core);
        ASSERT_EQ(prompts.offered.size(), 1) << name;
        EXPECT_EQ(prompts.offered[0], QStringLiteral("12")) << name << ": the width offered";
        const auto [left, right] = sampledSpan(core.document());
        EXPECT_NEAR(right - left, 100.0, 1e-3) << name << ": the width imported";
        EXPECT_NEAR((left + right) / 2, 26.0, 1e-3) << name << ": scaled about the line's middle";
        core.undo();
        ASSERT_EQ(core.document().count(), 0) << name;
    }
}

TEST_F(ImportWidth, AligningLinesUpCurvesByTheirExtremes) {
    using namespace doc_shapes;
    // A line at x = 0 and, to its right, a small cap bulging left to 4.775.
    const int lineAt = addDrawnShape(core, line({0, 0}, {0, 10}), true);
    const int capAt = addDrawnShape(core, bezier({5, 0}, {4.7f, 0}, {4.7f, 0.4f}, {5, 0.4f}), true);
    ASSERT_TRUE(alignSelectedShapes(core, TAlignment::Left));
    const TVek_Path& cap = core.document().at(capAt);
    EXPECT_NEAR(cap.StartPt().x, 0.225, 1e-4) << "the cap's leftmost point meets the line";
    EXPECT_EQ(core.document().at(lineAt).StartPt(), TPointF(0, 0));
}
