// What the tool previews read from the window: the tool tabs and the click
// steps' hooks as the next click gets them, the current style, the length
// format, the marking and dimension tabs with their preview routines, the
// rubber band and the text being placed.
#include "mainwindow/main_window.h"

#include "canvas/tool_previews.h"
#include "widgets/number_box.h"
#include "tools/dimension_preview.h"
#include "tools/dimension_tool.h"
#include "tools/distance_marks.h"
#include "tools/drawing_tools.h"

#include <QCheckBox>
#include <QComboBox>

#include <cmath>

namespace {

// A box or check box of the tabs by name; the defaults stand where a tab
// does not have it.
double boxMm(const QObject& window, const char* name, TUnitMode unit, double fallback) {
    const auto* box = window.findChild<TNumberBox*>(QLatin1String(name));
    return box ? getNumberBoxValueInMm(*box, unit) : fallback;
}

double boxValue(const QObject& window, const char* name, double fallback) {
    const auto* box = window.findChild<TNumberBox*>(QLatin1String(name));
    return box ? box->value() : fallback;
}

bool checked(const QObject& window, const char* name, bool fallback) {
    const auto* box = window.findChild<QCheckBox*>(QLatin1String(name));
    return box ? box->isChecked() : fallback;
}

}  // namespace

TToolPreviewInputs TfrmTesvano::toolPreviewInputs() {
    TToolPreviewInputs in;
    TDrawingSession session = drawingSession(FCore);
    in.options = std::move(session.options);
    in.hooks = std::move(session.hooks);
    in.currentColor = FStyle.FCurrentColor;
    in.currentThickness = FStyle.FCurrentThickness;
    in.currentDash = FStyle.FCurrentDash;
    const TLengthFormatSettings format = FServices.FOptions.LengthFormatSettings();
    const TUnitMode unit = format.UnitMode;
    in.lengthFormat = format;
    in.rangeSelecting = FTool.FIsRangeSelecting;
    in.editingText = FText.FNewText ? &*FText.FNewText : FDocument.PathList.findPathByID(FText.FEditingText);

    const TToolKind tool = FCore.currentTool();
    if (tool == TToolKind::CenterLine || tool == TToolKind::DistMarkLine) {
        TMarkingOptions& m = in.marking;
        m.markingDistanceMm = float(boxMm(*this, "nbMarkingDistance1", unit, m.markingDistanceMm));
        m.markLenMm = float(boxMm(*this, "nbMarkLen1", unit, m.markLenMm));
        m.drawFirstPos = checked(*this, "chkDrawFirstPos", m.drawFirstPos);
        m.continuous = checked(*this, "chkContinuousDistanceMarking", m.continuous);
        m.centerLineLengthMm = float(boxMm(*this, "nbCenterLineLength1", unit, m.centerLineLengthMm));
        m.numDividing = boxValue(*this, "nbNumDividingCenter", m.numDividing);
        m.drawEdges = checked(*this, "chkDrawEdges", m.drawEdges);
        in.placeDistanceMark = [this, m](QPainter& painter, TPointF pointer) {
            placeDistanceMark(FCore, m, pointer, true, &painter);
        };
    }
    if (tool == TToolKind::DimensionLine) {
        TDimensionOptions d;
        if (cmbDim_Pallet)
            d.paletteIndex = cmbDim_Pallet->currentIndex();
        d.gapMm = float(boxMm(*this, "nbDim_Gap1", unit, d.gapMm));
        d.fontSize = float(boxValue(*this, "nbDMS_FontSize", d.fontSize));
        d.precision = int(std::lround(boxValue(*this, "nbDMS_Precision", d.precision)));
        d.singleLine = checked(*this, "chkDms_SingleLine", d.singleLine);
        d.textInside = checked(*this, "chkDms_TextInside", d.textInside);
        d.arrowOnly = checked(*this, "chkDms_ArrowOnly", d.arrowOnly);
        d.textReverse = checked(*this, "chkDms_TextReverse", d.textReverse);
        d.lengthFormat = format;
        in.drawDimension = [this, d](QPainter& painter, TPointF pointer) {
            drawDimensionPreview(FCore, d, painter, pointer);
        };
    }
    return in;
}
