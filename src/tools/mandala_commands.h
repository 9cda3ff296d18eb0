#pragma once

// The mandala (symmetric) drawing mode as the editor core runs it: the
// mode's settings and its commands (new sets from the click tools, the
// copies laid again after an edit, the guide points for snapping). The window keeps the settings in step
// with its boxes; nothing here touches a widget.

#include "core/geometry_types.h"
#include "tools/mandala_sets.h"

#include <QString>

#include <cstdint>
#include <vector>

class TChange;
class TEditorCore;
class TVek_Path;

struct TMandalaSettings {
    int sections = 6;                 // nbMandala_NumSections, rounded, 2 to 36
    float rotation = 0.0f;            // nbMandala_Rotation: angle of the first border
    std::vector<float> circleGuides{5, 15, 25, 40, 60, 90};  // FMandala_Circle_Guides
    float circleFactor = 1.0f;        // FMandala_Circle_Factor
    float sectionLength = 1000.0f;    // FLastMandalaSectionLength: length of the guide rays, mm
};

// After a command changed these shapes (runtime keys): the set of each one
// that belongs to a mandala set is laid again from it, once per set, through
// TMandalaCommands::updateMandalaCopies.
void layMandalaSetsOf(TEditorCore& core, const std::vector<std::uint64_t>& keys, bool withIntersections = true);

class TMandalaCommands {
public:
    // The editor core holds one (TEditorCore::mandalaCommands()).
    explicit TMandalaCommands(TEditorCore& core);
    TMandalaCommands(const TMandalaCommands&) = delete;
    TMandalaCommands& operator=(const TMandalaCommands&) = delete;

    TMandalaSettings& settings() { return FSettings; }
    const TMandalaSettings& settings() const { return FSettings; }
    // Sections and rotation from the settings, the centre from the mode.
    TMandalaLayout layout() const;
    // The guide circles' snap points about the current centre.
    std::vector<TPointF> guidePoints() const;
    // The point's images in every section, section 0 first.
    std::vector<TPointF> sectionImages(TPointF point) const;

    // edMandala_circle_templateChange: the guide circles from the text.
    void setCircleGuides(const QString& text, bool relativeDiameter, float factor);
    // Sets a section count, rounded and kept within 2 to 36.
    void setSections(double value);

    // Each shape becomes a new set laid with the current settings; one
    // snapshot at the end when asked and anything was added, else the
    // shapes join the caller's change.
    void addMandalaShapes(const std::vector<TVek_Path>& shapes, bool select, bool takeSnapshot);
    // The other sections of the set of the shape with this runtime key.
    void updateMandalaCopies(std::uint64_t key, bool withIntersections);
    // Removes every shape of the set with its intersections.
    void deleteMandalaSet(int mandalaID);
    // Ctrl+Y: every selected set adds its mirror image across its section's
    // bisector as a new set; one snapshot when any was added. Returns how
    // many sets were added.
    int actMirrorMandalaItemExecute();
    // The intersections of every shape of a set computed again, or dropped;
    // no snapshot.
    void btnMandala_CalcIntersectionsClick();
    void btnMandala_ClearIntersectionsClick();
    // The next click on the canvas places the centre.
    void btnSetNewMandalaCenterClick();

private:
    // Where new sets go: the document as the change writes it.
    TMandalaTarget target(TChange& change);

    TEditorCore& FCore;
    TMandalaSettings FSettings;
};
