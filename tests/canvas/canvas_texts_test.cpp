// The texts on the canvas laid out over situations that crowd them: every
// message at once, a narrow canvas, long Japanese phrases, a panel over the
// canvas's top-right corner. Each text stays wholly on the free canvas and
// meets neither the scale bar nor another text; the tape's reading keeps
// clear of all of them wherever the pointer is.
#include "canvas/canvas_painter.h"
#include "canvas/canvas_texts.h"
#include "canvas/colour_scheme.h"
#include "canvas/overlays.h"
#include "scripted_layers.h"

#include "model/draw_pallet.h"
#include "model/intersections.h"
#include "model/shape_list.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// The state points at the scene's own document, layers, palette and intersections. A copied scene
// would still refer to the members of the one it was copied from, so tests build a scene in place.
struct TextScene {
    TextScene() {
        state.document = &doc;
        state.layers = &layers;
        state.palette = &palette;
        state.intersections = &intersections;
        state.scheme = applyBackgroundColorScheme(true, palette);
        state.view.FScale = {4.0f, 4.0f};
        state.view.FOffset = {200.0f, 200.0f};
        layer = doc.Layers().front();
        state.activeLayer = layer;
    }
    std::vector<QRectF> texts() const {
        std::vector<QRectF> out;
        // A text with a painted ground counts with that whole ground, one without only with its
        // text rectangle, so the overlap checks see the full area each text takes up.
        for (const TCanvasTextBox& t : layoutCanvasTexts(state, font))
            out.push_back(t.ground.isEmpty() ? t.textRect : t.ground);
        return out;
    }
    QRectF scaleBar() const {
        // Without a bar the result is an empty rectangle, which intersects nothing. A caller that
        // relies on the bar being there has to check for that first.
        const auto bar = scaleBarOnCanvas(state, in.lengthFormat, font);
        return bar ? bar->backing : QRectF();
    }

    TShapeList doc;
    TPalletList palette;
    TIntersections intersections;
    TCanvasState state;
    TOverlayInputs in;
    // Declared after state and in because members are initialised in declaration order and this
    // one is built from both.
    ScriptedLayers layers{state, in};
    QFont font;
    int layer = 0;
};

// These sentences run long with hardly a space, so wrapping has to break inside them instead of
// between words.
const std::map<QString, QString> kJapanese = {
    {"LayerIsNotVisible", QString::fromUtf8("警告：選択されているレイヤーは非表示に設定されています。"
                                            "何かを描いても何も表示されません。")},
    {"IndependentLayer", QString::fromUtf8("独立レイヤー")},
    {"LayerIgnored", QString::fromUtf8("警告：レイヤー無視モード")},
    {"Cancel_LayerIgnored_win", QString::fromUtf8("Ctrl + Alt + i で解除")},
    {"LayerMoveModeOn", QString::fromUtf8("他のレイヤーに移動したい図形を選択し、レイヤーリストで移動先の"
                                          "レイヤーをクリックしてください（ESCでキャンセル）")},
};

struct TextCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    std::string name;
    QSizeF canvas;
    // Canvas pixels. Each case puts its panel flush with the top-right corner: 810 + 330 = 1140,
    // the width of that canvas.
    std::vector<QRectF> panels;
    bool everyMessage;
    bool japanese;
};

class CanvasTexts : public ::testing::TestWithParam<TextCase>, public TextScene {
protected:
    void SetUp() override {
        const TextCase& c = GetParam();
        state.canvasSize = c.canvas;
        state.coveredAreas = c.panels;
        // A hidden layer that is also independent gives two texts, the base count for the cases
        // that don't ask for every message.
        doc.SetlayerVisible(layer, false);
        doc.SetIsIndependentLayer(layer, true);
        expected = 2;
        if (c.everyMessage) {
            state.selectNextStitchingHoleMode = true;
            palette.togglePaletteVisibility(palette.getSelectedPalletIndex());
            state.tool = TCanvasTool::Circle;
            state.showDblClickWarning = true;
            state.busyMessage = QStringLiteral("Calculating intersections...");
            state.ignoreLayer = true;
            state.tangentCircleMode = true;
            state.geomMessage = QStringLiteral("Select one more line or circle.");
            state.isLayerMoveMode = true;
            state.inLineSymmetryMode = true;
            // The ten settings above add nine texts to the first two, so settings and texts don't
            // pair off one to one. A new message switched on here must raise this number.
            expected = 11;
        }
        if (c.japanese)
            layers.phrases = [](const QString& key) {
                const auto it = kJapanese.find(key);
                // Keys missing from the table get a null string. The case that combines every
                // message with Japanese meets such keys and still expects all eleven texts.
                return it == kJapanese.end() ? QString() : it->second;
            };
    }
    std::size_t expected = 0;
};

TEST_P(CanvasTexts, StayOnTheFreeCanvasClearOfTheScaleBarAndEachOther) {
    const TextCase& c = GetParam();
    const std::vector<QRectF> boxes = texts();
    // Comes before the geometry checks because a layout that dropped a text for want of room would
    // otherwise pass them all.
    ASSERT_EQ(boxes.size(), expected);
    const QRectF canvas(QPointF(0, 0), c.canvas);
    const QRectF bar = scaleBar();
    // An empty bar would make the intersection checks below pass without testing anything.
    ASSERT_FALSE(bar.isEmpty());
    EXPECT_TRUE(canvas.contains(bar));
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const QRectF& b = boxes[i];
        EXPECT_TRUE(canvas.contains(b)) << i;
        EXPECT_FALSE(b.intersects(bar)) << i;
        for (const QRectF& panel : c.panels) {
            EXPECT_FALSE(b.intersects(panel)) << i;
            EXPECT_FALSE(bar.intersects(panel));
        }
        // Comparing only with earlier boxes covers each pair once and keeps a box from being
        // tested against itself.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(b.intersects(boxes[j])) << i << " and " << j;
    }
    // The wrapped text fits the box it is written in.
    for (const TCanvasTextBox& t : layoutCanvasTexts(state, font)) {
        // Measures the text again at the box's width with practically unlimited height. Too many
        // wrapped lines then show up as excess height, and a word too long to break as excess
        // width; half a pixel is allowed for rounding.
        const QSizeF need = QFontMetricsF(t.font)
                                .boundingRect(QRectF(QPointF(0, 0), QSizeF(t.textRect.width(), 1e6)),
                                              Qt::TextWordWrap, t.text)
                                .size();
        EXPECT_LE(need.width(), t.textRect.width() + 0.5) << t.text.toStdString();
        EXPECT_LE(need.height(), t.textRect.height() + 0.5) << t.text.toStdString();
    }
}

TEST_P(CanvasTexts, TapeReadingKeepsClearWhereverThePointerIs) {
    const TextCase& c = GetParam();
    const double W = c.canvas.width(), H = c.canvas.height();
    // Everything the reading must avoid goes into one list: the texts, the scale bar's backing and
    // the panels over the canvas.
    std::vector<QRectF> blocked = texts();
    blocked.push_back(scaleBar());
    blocked.insert(blocked.end(), c.panels.begin(), c.panels.end());
    const QString reading = QStringLiteral("1234.56 mm");
    const QString total = QStringLiteral("(Total Len=1300.00 mm)");
    // The pointer visits the places with least room: near the corners and in the middle. (W − 40,
    // 10) lies under the panel in every case, for instance (1100, 10) within 810–1140 by 0–38. At
    // (W − 5, H − 5) there is no space left to the right or below.
    for (QPointF pointer : {QPointF(15, 15), QPointF(W - 40, 10), QPointF(W - 5, H - 5), QPointF(W / 2, H / 2),
                            QPointF(5, H - 5)}) {
        state.lastMousePos = {float(pointer.x()), float(pointer.y())};
        // The null string stands for a reading without a total, the other for one with it; the
        // second needs more room.
        for (const QString& second : {QString(), total}) {
            const QPointF at = tapeReadingPosition(state, in, font, reading, second);
            // The box has to be computed from the same font and strings as the position, or it
            // would describe a different reading from the one placed.
            const QRectF box = tapeReadingBox(at, font, reading, second);
            EXPECT_TRUE(QRectF(QPointF(0, 0), c.canvas).contains(box)) << pointer.x() << "," << pointer.y();
            for (const QRectF& b : blocked)
                EXPECT_FALSE(box.intersects(b)) << pointer.x() << "," << pointer.y();
        }
    }
}

// The narrow case is the tightest in width: its panel starts at 300 of 560 pixels, leaving 300
// free beside it in the top 38 rows.
INSTANTIATE_TEST_SUITE_P(
    Situations, CanvasTexts,
    ::testing::Values(TextCase{"hidden_independent_layer_under_the_demo_panel", {1140, 700},
                               {QRectF(810, 0, 330, 38)}, false, false},
                      TextCase{"japanese_at_1366_by_768", {900, 560}, {QRectF(520, 0, 380, 38)}, false, true},
                      TextCase{"every_message_narrow", {560, 900}, {QRectF(300, 0, 260, 38)}, true, false},
                      TextCase{"every_message_japanese", {1140, 700}, {QRectF(810, 0, 330, 38)}, true, true}),
    [](const auto& i) { return i.param.name; });

TEST(CanvasTextsPainted, MessagesOverTheScaleBarWhichKeepsItsColour) {
    TextScene s;
    s.state.canvasSize = QSizeF(800, 300);
    s.doc.SetlayerVisible(s.layer, false);
    s.doc.SetIsIndependentLayer(s.layer, true);
    QImage img(800, 300, QImage::Format_ARGB32);
    QPainter p(&img);
    // Taken while the painter is active, so that the layout repeated after painting uses the
    // painter's font and its boxes match the painted ones.
    s.font = p.font();
    paintCanvas(p, s.state);
    p.end();
    const std::vector<TCanvasTextBox> texts = layoutCanvasTexts(s.state, s.font);
    ASSERT_EQ(texts.size(), 2u);
    // Sampled one pixel in from the ground's left and top edges, away from the lettering, so the
    // plain ground colour is expected.
    EXPECT_EQ(img.pixel(1, int(texts[0].ground.top()) + 1), 0xFFFF0000u) << "hidden-layer warning";
    EXPECT_EQ(img.pixel(1, int(texts[1].ground.bottom()) - 1), 0xFF008000u) << "independent layer";
    const auto bar = scaleBarOnCanvas(s.state, s.in.lengthFormat, s.font);
    ASSERT_TRUE(bar);
    const TAlphaColor entry = s.palette.at(38).GetColor();
    bool line = false;
    // The line's centre may round to a neighbouring pixel row, so three rows are searched for an
    // exact match with the entry's colour.
    for (int dy = -1; dy <= 1; ++dy)
        line = line || img.pixel(int(bar->bar.center().x()), int(bar->bar.center().y()) + dy) == entry;
    EXPECT_TRUE(line) << "the bar's line";
    // Screen y grows downwards: the bar's line starts below the end of the second message.
    EXPECT_GT(bar->bar.top(), texts[1].ground.bottom());
}

}  // namespace
