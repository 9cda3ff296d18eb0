#pragma once

// The dimension tool's preview on the canvas: the radius dimension of the
// held arc while one is held, else the linear dimension of the points taken.
// The arc is looked up by its key in the document, so once it has left the
// document (a delete, a redo) the preview draws nothing instead of reading it.

#include "core/geometry_types.h"

class QPainter;
class TEditorCore;
struct TDimensionOptions;

// True when something was drawn.
bool drawDimensionPreview(TEditorCore& core, const TDimensionOptions& options, QPainter& canvas, TPointF pointer);
