#pragma once

// Dimension lines: a linear dimension between two clicked points, placed
// through a third click, and the radius dimension of an arc. The shapes are
// ordinary document shapes flagged as dimension lines: the value as a TEXT
// outline, the dimension line(s) with arrow heads and the extension lines.
//
// One routine works out the dimension from the clicks so far
// (Clicked_Points and, for the radius, the arc held in FDimensionShape) and
// the pointer; the preview paints it (canvas pixels, through the core's
// view) and the click commits its shapes as one change. The tool's letter
// keys flip its layout options.

#include "core/geometry_types.h"
#include "core/length_format.h"
#include "tools/editor_state.h"
#include "tools/tool_table.h"

#include <QString>

class QPainter;
class TEditorCore;

// The dimension tab as the routines read it; lengths in millimetres.
struct TDimensionOptions {
    int paletteIndex = 7;     // cmbDim_Pallet: the entry whose colour, thickness and dash the shapes take
    float gapMm = 0.5f;       // nbDim_Gap1: between a measured point and its extension line
    float fontSize = 2.0f;    // nbDMS_FontSize
    int precision = 1;        // nbDMS_Precision: decimals in the current unit
    bool singleLine = false;  // chkDms_SingleLine: one line with two arrows
    bool textInside = false;  // chkDms_TextInside: the text on the other side (single line only)
    bool arrowOnly = false;   // chkDms_ArrowOnly: no extension lines
    bool textReverse = false; // chkDms_TextReverse
    TLengthFormatSettings lengthFormat;  // the options' unit and inch settings
};

// The tool. A click with Shift, Ctrl or Alt held makes no dimension. The
// keys S, I, W and R (either case) flip singleLine, textInside, arrowOnly and
// textReverse in the core's options while the tool is current.
class TDimensionTool : public TTool {
public:
    bool click(TEditorCore& core, const TToolClick& click) override;
    bool repaintsOnMove(const TEditorCore&) const override { return true; }
    void paintPreview(const TEditorCore& core, TToolPreviewCanvas& canvas) const override;
    bool keyPress(TEditorCore& core, const TKeyEvent& event) override;
};

// The value text: the length in the current unit at the tab's precision;
// in inch mode a value on the fraction grid reads as the fraction alone.
QString dimensionValueText(double lengthMm, const TDimensionOptions& options);

// The dimension tool's click (the dispatcher filters modifier keys). The
// first click on an arc away from its ends holds the arc: the second click
// makes its radius dimension. Otherwise the third click makes the linear
// dimension of the first two. Each finished dimension is one undo snapshot
// and empties Clicked_Points. Two measured points closer than 0.001 mm are
// refused and dropped. Always true: the click is consumed.
bool addDimensionByClick(TEditorCore& core, const TDimensionOptions& options, TPointF modelPt, TShiftState shift);

// The preview: the radius dimension of the held arc while one is held
// (nothing once it has left the document), else the linear one.
void paintDimensionPreview(const TEditorCore& core, const TDimensionOptions& options, QPainter& canvas,
                           TPointF pointer);

// Linear dimension of Clicked_Points[0] and [1] (or of [0] and the pointer
// while only one is held), through modelPt: the pointer, or the third click.
// Returns true when something was drawn or added; nothing for fewer than one
// point or ends that coincide (within 0.001 mm).
bool drawOrAddDimensionLine(TEditorCore& core, const TDimensionOptions& options, QPainter* canvas, TPointF modelPt);
// Radius dimension of the held arc from Clicked_Points[0] toward
// Clicked_Points[1] (or the pointer while only one is held). Nothing when no
// arc is held or it has left the document.
bool drawOrAddRadiusDimension(TEditorCore& core, const TDimensionOptions& options, QPainter* canvas, TPointF modelPt);
