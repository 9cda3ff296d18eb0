// The tangent tool: its box on the ellipse tab switches between the ellipse
// tool and the tangent tool and shows the floating panel over the canvas; the
// box follows the core's tool (TWindowLink::toolOptionsChanged).
#include "mainwindow/main_window.h"

#include "mainwindow/canvas_controller.h"
#include "tools/tangent_tool.h"
#include "widgets/canvas_widget.h"
#include "widgets/ellipse_panel.h"
#include "widgets/number_box.h"
#include "widgets/prompts.h"
#include "widgets/tangent_panel.h"

#include <QCheckBox>

void TfrmTesvano::createTangentTool() {
    auto* panel = static_cast<TTangentPanel*>(FBuilt.LayoutTangent);
    connect(FBuilt.chkTangentCircleMode, &QCheckBox::toggled, this, [this, panel](bool checked) {
        guarded(FPrompts, [&] {
            panel->setVisible(checked);
            // The box is the tangent tool's switch: the core's tool follows it.
            chooseTangentTool(FCore, checked);
            if (checked) {
                // At the canvas's top right, above the drawing.
                const QWidget& canvas = FCanvasPart->canvas();
                panel->move(canvas.x() + std::max(0, canvas.width() - panel->width() - 8), canvas.y() + 8);
                panel->raise();
                panel->rebuild();
            }
            FCanvasPart->canvas().update();
        });
    });
    // The fixed width of the circle tool is the tangent circles' diameter.
    const auto* ellipse = static_cast<const TEllipsePanel*>(toolPage(TToolKind::Circle)->panel);
    const auto fixedSizeChanged = [this, panel] {
        if (FBuilt.chkTangentCircleMode->isChecked())
            panel->rebuild();
    };
    connect(ellipse->widthFixed(), &QCheckBox::toggled, this, fixedSizeChanged);
    connect(ellipse->width(), &TNumberBox::valueChanged, this, fixedSizeChanged);
}
