// Invariants under test: a tool the program does not have, registered by
// its table row, its tool class and its panel alone, gets a button and a
// page of options; chosen by its button it shows its preview at the pointer
// as the pointer moves, and its click reads the option its panel wrote into
// the core and commits one undo step through the real window. Its filter
// decides what its clicks pick, and a key of its own reaches it, with no
// edit to the dispatcher, the key table or the picking.
#include "main_window_fixture.h"

#include "model/vek_path.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "tools/editor_core.h"
#include "tools/key_commands.h"
#include "tools/tool_preview.h"
#include "widgets/canvas_widget.h"
#include "widgets/number_box.h"
#include "widgets/tool_panel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>

namespace {

constexpr TAlphaColor kMagenta = 0xFFFF00FF;
const TToolKind kTickTool = TToolKind(kFirstAddedToolKind);

struct TTickOptions {
    float length = 10.0f;
};

// A click makes a horizontal tick of the panel's length from the point.
class TTickTool : public TTool {
public:
    static TVek_Path tickAt(const TEditorCore& core, TPointF at) {
        TVek_Path tick(0, kMagenta, 0.5f, TStrokeDash::Solid, -1);
        tick.drawLinePath(at, at + TPointF(core.toolOptions().get<TTickOptions>().length, 0.0f));
        return tick;
    }
    bool click(TEditorCore& core, const TToolClick& click) override {
        TChange change = core.change();
        const int index = change.add(tickAt(core, click.point));
        change.commit(std::vector<int>{change.document().at(index).ID()});
        return true;
    }
    bool repaintsOnMove(const TEditorCore&) const override { return true; }
    void paintPreview(const TEditorCore& core, TToolPreviewCanvas& canvas) const override {
        canvas.setPen({kMagenta, 5.0f, TStrokeDash::Solid, kMagenta});
        canvas.outline(tickAt(core, canvas.pointer()), 1.0f);
    }
};

// Picks circles only; "K" doubles the tick length (its panel follows).
class TCirclePickerTool : public TTool {
public:
    bool mayPick(const TVek_Path& shape) const override { return shape.ShapeType() == shape_kind::Ellipse; }
    bool keyPress(TEditorCore& core, const TKeyEvent& event) override {
        if (event.keyChar != QLatin1Char('k') && event.keyChar != QLatin1Char('K'))
            return false;
        core.toolOptions().get<TTickOptions>().length *= 2.0f;
        core.toolOptionsChanged(kTickTool);
        return true;
    }
};

class TTickPanel : public TToolPanel {
public:
    TTickPanel(QWidget* parent, TEditorCore& core) : TToolPanel(parent, "tabTop_Tick", core) {
        FLength = addNumberBox("nbTickLength", 2, 0, 1000, 10);
        finishRow();
        writeOnChange(FLength);
        writeOptions();
    }
    void writeOptions() override { core().toolOptions().get<TTickOptions>().length = mm(*FLength); }
    void showOptions() override { FLength->setValue(core().toolOptions().get<TTickOptions>().length); }

private:
    TNumberBox* FLength;
};

class AddedTool : public MainWindowTest {
protected:
    template <class Tool = TTickTool>
    TfrmTesvano& startWithTick() {
        TestServices services = quietServices();
        TToolRow row{kTickTool, "Tick", [] { return std::make_unique<Tool>(); }};
        services.addedTools.push_back(
            {row, [](QWidget* parent, TEditorCore& core) -> TToolPanel* { return new TTickPanel(parent, core); },
             {"sbTick", "tabTop_Tick"}});
        TfrmTesvano& w = start(std::move(services));
        w.resize(1280, 800);  // room for the canvas beside the side bar's two columns
        w.show();
        QApplication::processEvents();
        return w;
    }
    // The model point a tool gets for the pointer at a canvas pixel.
    TPointF toolPointAt(QPointF at) {
        sendToCanvas(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        return window->editorCore().toolPoint({float(at.x()), float(at.y())});
    }
    bool magentaAt(const QImage& image, TPointF model) const {
        const TPointF s = window->canvasController().canvas().view().realToScreen(model);
        const QRgb c = image.pixel(int(s.x), int(s.y));
        return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) > 200;
    }
};

}  // namespace

TEST_F(AddedTool, ItsButtonPreviewAndOptionMakeOneUndoStepThroughTheWindow) {
    TfrmTesvano& w = startWithTick();
    choose("sbTick");
    EXPECT_EQ(w.editorCore().currentTool(), kTickTool);
    EXPECT_EQ(w.findChild<QTabWidget*>(QStringLiteral("tabConTop"))->currentWidget()->objectName(),
              QStringLiteral("tabTop_Tick"));
    w.findChild<TNumberBox*>(QStringLiteral("nbTickLength"))->setValue(25);

    auto* canvas = w.findChild<TCanvasWidget*>();
    for (QPointF at : {QPointF(100, 120), QPointF(300, 200)}) {
        const TPointF p = toolPointAt(at);
        const QImage shown = canvas->grab().toImage();
        EXPECT_TRUE(magentaAt(shown, p + TPointF(12.5f, 0))) << "the tick's preview follows the pointer to " << at.x();
    }

    const int steps = w.editorCore().history().undoCount();
    const int shapes = w.editorCore().document().count();
    const TPointF p = toolPointAt({150, 150});
    clicks({{150, 150}});
    ASSERT_EQ(w.editorCore().document().count(), shapes + 1);
    const TVek_Path& tick = w.editorCore().document().at(shapes);
    EXPECT_EQ(tick.StartPt(), p);
    EXPECT_FLOAT_EQ(tick.EndPt().x - tick.StartPt().x, 25.0f) << "the panel's length";
    EXPECT_EQ(w.editorCore().history().undoCount(), steps + 1);
}

TEST_F(AddedTool, ItsFilterDecidesWhatItsClickPicksAndItsKeyReachesIt) {
    TfrmTesvano& w = startWithTick<TCirclePickerTool>();
    // A line through a circle's top: a click there hits both.
    const TPointF top{20, 10};
    addShape(w, doc_shapes::line({0, 10}, {40, 10}, -1));
    addShape(w, doc_shapes::circle({20, 20}, 10, -1));
    choose("sbTick");
    const TPointF at = w.canvasController().canvas().view().realToScreen(top);
    sendToCanvas(QEvent::MouseMove, {at.x, at.y}, Qt::NoButton, Qt::NoButton);
    clicks({{at.x, at.y}});
    EXPECT_FALSE(isSelectedAt(w.editorCore(), 0)) << "the line is not the tool's to pick";
    EXPECT_TRUE(isSelectedAt(w.editorCore(), 1));

    auto* length = w.findChild<TNumberBox*>(QStringLiteral("nbTickLength"));
    length->setValue(10);
    w.canvasController().canvas().setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, QStringLiteral("k"));
    QCoreApplication::sendEvent(&w, &press);
    EXPECT_FLOAT_EQ(w.editorCore().toolOptions().get<TTickOptions>().length, 20.0f);
    EXPECT_DOUBLE_EQ(length->value(), 20.0) << "its page shows what the key set";
}
