#pragma once

#include "core/geometry_types.h"
#include "model/stroke_dash.h"

#include <QString>

#include <array>
#include <optional>

class IniFile;
class TVek_Path;

// One line style of the palette. A plain value: copying an entry copies every
// field, selection, visibility and background switch included.
struct TDrawPallet {
    float FThickness = 2.0f;  // screen pixels at the reference zoom
    TStrokeDash FDash = TStrokeDash::Solid;
    bool FIsSelected = false;
    bool FIgnoreInPrinting = false;  // shapes of this entry are left off the paper
    bool FIsVisible = true;
    bool FIsBlackBackgroundMode = true;  // which of the two colours is current
    TAlphaColor FColor_BlackMode = 0xFFFFFFFF;
    TAlphaColor FColor_WhiteMode = 0xFF000000;

    // The colour for the canvas background in force.
    TAlphaColor GetColor() const { return FIsBlackBackgroundMode ? FColor_BlackMode : FColor_WhiteMode; }
    // Stores into the colour of the background in force; the other stays.
    void SetColor(TAlphaColor color) {
        (FIsBlackBackgroundMode ? FColor_BlackMode : FColor_WhiteMode) = color;
    }

    bool operator==(const TDrawPallet&) const = default;
};

// The style a new shape receives: colour, thickness and dash of an entry.
struct TLineStyle {
    TAlphaColor color = 0xFFFFFFFF;
    float thickness = 2.0f;
    TStrokeDash dash = TStrokeDash::Solid;
    bool operator==(const TLineStyle&) const = default;
};

// Built-in values of one entry. A reset writes colours and thickness always,
// the dash only where resetDash holds one.
struct TPalletDefault {
    TAlphaColor dark;
    TAlphaColor white;
    float thickness;
    std::optional<TStrokeDash> resetDash;
};

// The 40 entries of the line palette, index 0 to 39. Exactly one entry is
// selected at all times: entry 0 at first, afterwards whatever
// selectPaletteEntry or showAllPaletteEntries chose.
class TPalletList {
public:
    static constexpr int kCount = 40;
    // Entries with fixed roles: shapes of these kinds are created with them.
    static constexpr int kStitchingHole = 36;
    static constexpr int kBoundary = 37;       // outer offset edge rectangles
    static constexpr int kMeasuringTape = 38;
    static constexpr int kOffsetPreview = 39;  // offset shapes and their previews

    // 40 entries with the built-in values; entry 0 selected, all visible,
    // printable and in dark mode.
    TPalletList();

    static const TPalletDefault& defaultOf(int index);  // throws std::out_of_range
    static bool isValidIndex(int index) { return index >= 0 && index < kCount; }

    // The reset (the palette editor's Default button): built-in colours and
    // thicknesses, and the dashes the table resets. Selection, visibility,
    // not-for-print and background switches stay as they are.
    void initDefaultPallet();

    static constexpr int count() { return kCount; }
    // Throw std::out_of_range outside 0..39: an index never reads past the palette.
    const TDrawPallet& at(int index) const;
    TDrawPallet& at(int index);
    // The entry of an index, or nullptr outside 0..39.
    const TDrawPallet* find(int index) const { return isValidIndex(index) ? &entries_[index] : nullptr; }

    // The entry that stands for a shape: a stitching hole ("S_HOLE") always
    // gives entry 36; an index in 0..39 gives that entry; any other index
    // the first entry whose current colour and dash equal the shape's, then
    // the first whose current colour alone does; -1 when none matches.
    int getPalletIndexOfPath(const QString& shapeType, int palletIndex, TAlphaColor color,
                             TStrokeDash dash) const;
    const TDrawPallet* getPalletOfPath(const QString& shapeType, int palletIndex, TAlphaColor color,
                                       TStrokeDash dash) const {
        return find(getPalletIndexOfPath(shapeType, palletIndex, color, dash));
    }
    // Hidden entries hide their shapes; a shape without an entry counts as visible.
    bool isPathVisible(const QString& shapeType, int palletIndex, TAlphaColor color, TStrokeDash dash) const {
        const TDrawPallet* entry = getPalletOfPath(shapeType, palletIndex, color, dash);
        return entry == nullptr || entry->FIsVisible;
    }
    // The index a shape read from a file keeps: its own when in 0..39, else the
    // entry found by colour (and dash), else 0. Brings any stored index into
    // the palette's range, so later direct look-ups are safe.
    int palletIndexForReadShape(const QString& shapeType, int palletIndex, TAlphaColor color,
                                TStrokeDash dash) const;

    // The same four questions for a shape of the document.
    int getPalletIndexOfPath(const TVek_Path& shape) const;
    const TDrawPallet* getPalletOfPath(const TVek_Path& shape) const;
    bool isPathVisible(const TVek_Path& shape) const;
    int palletIndexForReadShape(const TVek_Path& shape) const;

    // The last selected entry in list order; nullptr / -1 when none is.
    const TDrawPallet* getSelectedPallet() const;
    int getSelectedPalletIndex() const;

    // Makes the entry the only selected one. Throws std::out_of_range.
    void selectPaletteEntry(int index);
    // Every entry shown (or hidden), then entry 0 selected.
    void showAllPaletteEntries(bool visible);
    // Flips the entry's visibility; returns the new state. Throws std::out_of_range.
    bool togglePaletteVisibility(int index);
    // Switches every entry to its dark (true) or white colour.
    void setBlackBackgroundMode(bool dark);

    // Current colour, thickness and dash of an entry. Throws std::out_of_range.
    TLineStyle styleOf(int index) const;

    bool operator==(const TPalletList&) const = default;

private:
    std::array<TDrawPallet, kCount> entries_{};
};

// The palette's share of the options file: sections "LinePallet0" to
// "LinePallet39" with Thickness, Color (dark background), ColorW (white
// background), Dash (name) and NotForPrint. Visibility and selection are
// never stored.
//
// Reading keeps an entry's current value for a missing or unreadable key,
// except Dash, which reads as "Solid" when missing; an unknown dash name and
// a thickness that is not a positive number up to the palette editor's
// largest keep the current value.
inline constexpr float kMaxPalletThickness = 5.0f;
void readPalletOptions(TPalletList& pallet, const IniFile& ini);
// Writes every entry's keys, in the order Thickness, Color, ColorW, Dash, NotForPrint.
void writePalletOptions(const TPalletList& pallet, IniFile& ini);
