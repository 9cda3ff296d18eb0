#pragma once

// What the window shows about the selection: the texts of its status labels
// and which selection-dependent actions are enabled. Both are plain data
// computed from the document; the window copies them into its widgets.

#include "core/length_format.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class TIntersections;
class TSelection;
class TShapeList;
class TVek_Path;

// The status labels under the canvas that describe the selection.
struct TSelectionLabels {
    QString lblID;             // identifier, selection count, angle between two lines
    QString lblRange;          // coordinates, palette entry and colour
    QString lblLength;         // length, radius, diameter, circumference
    QString lblTotalLength;    // summed length of several selected paths
    QString lblNumOfStitches;  // holes counted on the selected paths
    // The document shape (runtime key, 0 for none) whose ends and size the
    // range and length labels describe: they follow it when it moves.
    std::uint64_t describedKey = 0;
    bool operator==(const TSelectionLabels&) const = default;
};

// The window's actions (and the line-symmetry button) that the selection
// enables; the window maps each onto its own action or button.
enum class TSelectionAction {
    ConvertToPath,
    AlignLeft,
    AlignRight,
    AlignTop,
    AlignBottom,
    AlignMiddleH,
    AlignMiddleV,
    CountStitchingHoles,
    DeleteStitchingHoles,
    ConvertArcToBezier,
    SeparateTemplateIntoShapes,
    ChangeStitchingHoleShape,
    SelectNextStitchingHole,
    EndsStitchHere,
    CopyToClipboard,
    CutToClipboard,
    FlipHorizontally,
    FlipVertically,
    DeleteSelectedShapes,
    PasteFromClipboard,
    Undo,
    Redo,
    LineSymmetry,
    Ungroup,
    CreateGroup,
    LeatherRotateImage,
    LeatherZoomIn1Percent,
    LeatherZoomIn5Percent,
    LeatherZoomOut1Percent,
    LeatherZoomOut5Percent,
    LeatherResetZoom,
    ShowHideBezierOffsetSupportLines,
    ExtendOrTrimLines,
    EditLineAngle,
    MirrorMandalaItem,
    ActivateLayerOfSelectedShape,
    MoveSelectedShapesToLayerBelow,
    DuplicateSelectedShapesOnLayerBelow,
    BoxStitch,
    ExtractAsBoxStitchLine,
    SimulateWithLeatherPicture,
    // The selected-items menu's line and arc commands.
    MakeSelectedLineHorizontal,
    MakeSelectedLineVertical,
    DrawGoldenSpiral,
    // ...and the split of a selected Bézier at the right-clicked point.
    SplitHere,
};

// One action and whether it is enabled.
struct TActionState {
    TSelectionAction action;
    bool enabled;
};

// Every selection-dependent action, in one list, so the window applies them
// all in one loop and a test reads any of them.
struct TSelectionActionStates {
    std::vector<TActionState> states;
    // The state of the entry; false for an action not in the list.
    bool enabled(TSelectionAction action) const;
    bool contains(TSelectionAction action) const;
};

// What the action states read besides the selection.
struct TSelectionActionInputs {
    bool canUndo = false;                 // the undo list holds more than the current snapshot
    bool canRedo = false;
    bool ironPageShown = false;           // the side bar shows the pricking-iron page
    bool layerRowNotLast = false;         // the chosen layer is not the last of the list
    bool shapeOnOtherLayerUnderPointer = false;
    // Whether the shape at a document index lies on a closed loop of
    // connected paths (the leather simulation needs one). Empty: never.
    std::function<bool(int index)> hasClosedLoop;
    // In mandala mode a joined chain would become a mandala set: nothing to
    // simulate with.
    bool mandalaMode = false;
};

// Each selected shape of a given kind counts, mandala sets not merged.
// Returns count > 0.
bool countSelectedOfType(const TShapeList& doc, const TSelection& selected, const QString& shapeType, int& count);

// A coordinate as the labels show it: no unit, inches as decimals.
QString formatCoordinate(double valueMm, const TLengthFormatSettings& settings);

// The identifier, ends, size and palette of one shape into the labels.
// selectionCount is the selection's last count; above 0 it is shown, plus
// one, in front of the identifier.
// key: the shape's runtime key in the document, when it is a document shape.
void showShapeInfo(TSelectionLabels& labels, const TVek_Path& shape, int selectionCount,
                   const TLengthFormatSettings& settings, std::uint64_t key = 0);

// The range and length labels written again from the shape they describe as
// it is now in the document (moved, turned, resized); unchanged when they
// describe no shape or one that is gone.
void redescribeShape(TSelectionLabels& labels, const TShapeList& doc, const TLengthFormatSettings& settings);

// With exactly two shapes selected, both lines, the angle at which they meet
// goes in front of the identifier label ("Angle=90.00 degree, "); an angle
// shown before is replaced, never stacked.
void showAngleBetweenLines(TSelectionLabels& labels, const TShapeList& doc, const TSelection& selected,
                           const TIntersections& intersections);

// The enabled state of every selection-dependent action, and the labels'
// total length (or, with no path among the selection, the emptied labels).
// selected: the selection; selection: one document index per selected shape,
// one per mandala set (getSelectedPaths).
TSelectionActionStates updateSelectionStates(const TShapeList& doc, const TSelection& selected,
                                             const std::vector<int>& selection,
                                             const TSelectionActionInputs& inputs,
                                             const TLengthFormatSettings& settings, TSelectionLabels& labels);
