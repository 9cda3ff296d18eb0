// Invariants under test: a tool the program does not have, registered by
// its table row, its tool class and its panel alone, gets a button and a
// page of options; chosen by its button it shows its preview at the pointer
// as the pointer moves, and its click reads the option its panel wrote into
// the core and commits one undo step through the real window.
#include "main_window_fixture.h"

#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/tool_preview.h"
#include "widgets/canvas_widget.h"
#include "widgets/number_box.h"
#include "widgets/tool_panel.h"

#include <QApplication>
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

class TTickPanel : public TToolPanel {
public:
    TTickPanel(QWidget* parent, TEditorCore& core) : TToolPanel(parent, "tabTop_Tick", core) {
        FLength = addNumberBox("nbTickLength", 2, 0, 1000, 10);
        finishRow();
        writeOnChange(FLength);
        writeOptions();
    }
    void writeOptions() override { core().toolOptions().get<TTickOptions>().length = mm(*FLength); }

private:
    TNumberBox* FLength;
};

class AddedTool : public MainWindowTest {
protected:
    TfrmTesvano& startWithTick() {
        TestServices services = quietServices();
        TToolRow row{kTickTool, "sbTick", "Tick", "tabTop_Tick", [] { return std::make_unique<TTickTool>(); }};
        services.addedTools.push_back(
            {row, [](QWidget* parent, TEditorCore& core) -> TToolPanel* { return new TTickPanel(parent, core); }});
        TfrmTesvano& w = start(std::move(services));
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
