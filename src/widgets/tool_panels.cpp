// The panels of the program's own tools, by the kind of their tool.
#include "widgets/arc_panel.h"
#include "widgets/centre_line_panel.h"
#include "widgets/corner_panel.h"
#include "widgets/dimension_panel.h"
#include "widgets/ellipse_panel.h"
#include "widgets/line_panel.h"
#include "widgets/marking_panel.h"
#include "widgets/offset_panel.h"
#include "widgets/rect_panel.h"
#include "widgets/tool_panel.h"
#include "widgets/trimming_panel.h"

namespace {

// The lambda captures nothing, so it converts to the plain function pointer TToolPanelFactory;
// each Panel type gets its own. Panel needs a constructor taking the parent and the core, and the
// parent widget owns what is made.
template <class Panel>
TToolPanelRow row(TToolKind kind) {
    return {kind, [](QWidget* parent, TEditorCore& core) -> TToolPanel* { return new Panel(parent, core); }};
}

}  // namespace

// Builds no panel, only the table of kinds and factories; a panel comes into being when its make
// is called. A new panel of this sort needs its header and a row here.
std::vector<TToolPanelRow> standardToolPanels() {
    return {
        row<TLinePanel>(TToolKind::Line),
        row<TRectPanel>(TToolKind::Rect),
        row<TEllipsePanel>(TToolKind::Circle),
        row<TArcPanel>(TToolKind::Arc),
        row<TDimensionPanel>(TToolKind::DimensionLine),
        row<TCentreLinePanel>(TToolKind::CenterLine),
        row<TMarkingPanel>(TToolKind::DistMarkLine),
        row<TTrimmingPanel>(TToolKind::Trimming),
        row<TCornerPanel>(TToolKind::Mentori),
        row<TOffsetPanel>(TToolKind::Offset),
    };
}
