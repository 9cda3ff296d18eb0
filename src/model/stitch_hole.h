#pragma once

// Stitching holes as a whole: the blade sizes an iron of each letter starts
// with, and the rebuild of every hole after irons were edited. The outline
// of one hole is TVek_Path::createStichPath.

#include <QString>

class TShapeList;

// The blade of a new iron: width and length in millimetres, angle in degrees.
struct THoleSize {
    float width = 1.0f;
    float height = 1.0f;
    float angle = 0.0f;
    bool operator==(const THoleSize&) const = default;
};

// The blade of a new iron of this blade letter: "D" 0.8 2.2 32, "F" 0.25
// 2.0 45, "L" 0.3 2.0 0, "R" 1.2 1.2 0; any other letter 1.0 1.0 0.
THoleSize getDefaultHoleSize(const QString& bladeType);

// Every hole of the list takes the shape of its own iron again, at its own
// centre, rotation and slant; identifiers, links, colours, thread colours and
// layers stay. Holes whose iron changed size, angle or blade letter take
// the new shape. Returns how many holes were rebuilt. Takes no history step
// and sets no changed mark: that is the caller's.
int rebuildStitchingHoleShapes(TShapeList& shapes);
