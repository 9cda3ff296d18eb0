#pragma once

// The leather simulation's commands on the selection: closed chains of
// lines, curves and arcs joined into fillable outlines, a leather of the
// catalog given to the selected outlines (by its GUID: shapes never hold the
// leather itself), and the leather picture turned and zoomed. Each command
// that changes shapes is one history step.

#include <QUuid>

class TEditorCore;

// The smallest factor of a leather picture's size along either axis: the
// zoom steps and the wheel stop there, so a picture never shrinks to nothing
// nor turns inside out.
inline constexpr float kMinLeatherScale = 0.01f;

// "Simulate with leather picture": every selected line, curve or arc that
// lies on a closed chain has its chain joined into a new free outline on the
// active layer, selected; the chains stay as they were and are deselected,
// as are the other shapes. One history step when any outline was made.
// Nothing in mandala mode. Returns how many outlines were made.
int simulateWithLeatherPicture(TEditorCore& core);

enum class TLeatherAssignment {
    Nothing,    // nothing suitable was selected
    Changed,    // outlines took the leather (one history step)
    NotClosed,  // only open chains were selected: said to the user, nothing changed
};

// A click on a leather of the catalog (the null GUID: the "-" entry, no
// leather). The selected closed free outlines that hold another leather take
// this one, their picture unturned and at true size; one that holds it
// already keeps its turn and zoom. Only when none of them changed, the
// closed chains among the selected lines, curves and arcs (and a lone
// circle) are joined into new outlines that take the leather, each chain
// deselected and its outline selected. Outlines in mandala mode are only
// given the leather, never made. Selected shapes that no longer exist (an
// undo took them) count as not selected.
TLeatherAssignment assignLeather(TEditorCore& core, const QUuid& guid);

// The picture of every selected shape with a leather turned 90 degrees
// clockwise (270 turns to 0). One step; false when no shape has a leather.
bool rotateLeatherImage(TEditorCore& core);

// The picture of every selected shape with a leather (dots and holes left
// out) zoomed by percent of its true size per axis (1.05 + 5 % = 1.10),
// never below kMinLeatherScale; percent 0 resets it to true size. One step
// when any shape has a leather, else only a repaint. Returns whether any
// scale changed.
bool zoomLeatherImage(TEditorCore& core, int percent);
