/*
 * Keeps the palette of line styles that shapes refer to by index, and decides which entry a shape
 * belongs to. A constant table supplies the starting values, which the constructor and
 * initDefaultPallet copy into the entries through writeDefault. A shape is resolved by kind,
 * stored index or colour, and the lookups for its style and visibility start from the same
 * properties. Selection, visibility and background mode are flags inside the entries themselves,
 * so changing them means walking the whole list. The two functions at the end carry the entries to
 * and from an ini file, one section per entry.
 */
#include "model/draw_pallet.h"

#include "core/ini_file.h"
#include "model/vek_path.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

using D = TStrokeDash;
// Marks rows whose reset leaves the dash as it is: an entry 0 set to Dot stays Dot after a reset,
// while entry 3 goes back to Dash.
constexpr std::optional<TStrokeDash> kKeeps = std::nullopt;

// Entries 0 to 35 are free; 36 to 39 carry the fixed roles.
const std::array<TPalletDefault, TPalletList::kCount> kDefaults{{
    {0xFF00FFFF, 0xFF00008B, 1.5f, kKeeps},
    {0xFF00FF00, 0xFF006400, 1.5f, kKeeps},
    {0xFFFFFFFF, 0xFF000000, 1.2f, kKeeps},
    {0xFFFFFF00, 0xFFBDB76B, 1.1f, D::Dash},
    {0xFFEE82EE, 0xFF9400D3, 1.5f, D::Dot},
    {0xFF808080, 0xFFA9A9A9, 1.8f, D::DashDot},
    {0xFF808080, 0xFFA9A9A9, 1.8f, D::DashDotDot},
    {0xFFFFA500, 0xFFFF8C00, 1.5f, kKeeps},
    {0xFFA52A2A, 0xFFE9967A, 1.8f, D::Dash},
    {0xFFFFC0CB, 0xFF8B008B, 1.5f, D::Dash},
    {0xFFFF0000, 0xFFFF0000, 1.5f, kKeeps},
    {0xFF000077, 0xFF000077, 1.5f, kKeeps},
    {0xFF0000BB, 0xFF0000BB, 1.5f, kKeeps},
    {0xFF0000FF, 0xFF0000FF, 1.5f, kKeeps},
    {0xFF007700, 0xFF007700, 1.5f, kKeeps},
    {0xFF0077BB, 0xFF0077BB, 1.5f, kKeeps},
    {0xFF00BB00, 0xFF00BB00, 1.5f, kKeeps},
    {0xFF00BB77, 0xFF00BB77, 1.5f, kKeeps},
    {0xFF00BBBB, 0xFF00BBBB, 1.5f, kKeeps},
    {0xFF770000, 0xFF770000, 1.5f, kKeeps},
    {0xFF770077, 0xFF770077, 1.5f, kKeeps},
    {0xFF7700BB, 0xFF7700BB, 1.5f, kKeeps},
    {0xFF777700, 0xFF777700, 1.5f, kKeeps},
    {0xFF777777, 0xFF777777, 1.5f, kKeeps},
    {0xFF7777BB, 0xFF7777BB, 1.5f, kKeeps},
    {0xFF77BB00, 0xFF77BB00, 1.5f, kKeeps},
    {0xFF77BB77, 0xFF77BB77, 1.5f, kKeeps},
    {0xFF77BBBB, 0xFF77BBBB, 1.5f, kKeeps},
    {0xFFBB0000, 0xFFBB0000, 1.5f, kKeeps},
    {0xFFBB0077, 0xFFBB0077, 1.5f, kKeeps},
    {0xFFBB00BB, 0xFFBB00BB, 1.5f, kKeeps},
    {0xFFBB7700, 0xFFBB7700, 1.5f, kKeeps},
    {0xFFBB7777, 0xFFBB7777, 1.5f, kKeeps},
    {0xFFBB77BB, 0xFFBB77BB, 1.5f, kKeeps},
    {0xFFBBBB77, 0xFFBBBB77, 1.5f, kKeeps},
    {0xFFBBBBBB, 0xFFBBBBBB, 1.5f, kKeeps},
    {0xFFFFFFFF, 0xFFD2691E, 1.0f, D::Dot},    // 36 stitching holes
    {0xFFEE82EE, 0xFFEE82EE, 1.5f, D::Dash},   // 37 boundary rectangles
    {0xFFFFFFFF, 0xFF000000, 2.0f, D::Solid},  // 38 measuring tape
    {0xFFFF00FF, 0xFFFF40FF, 1.5f, D::Solid},  // 39 offset preview
}};

// The upper bound is written out in the text, so it has to be changed by hand together with
// kCount.
[[noreturn]] void throwBadIndex(int index) {
    throw std::out_of_range("palette index " + std::to_string(index) + " outside 0..39");
}

// Touches colours, thickness and, where the row names one, the dash. Selection, visibility,
// background mode and the printing flag keep their values.
void writeDefault(TDrawPallet& entry, const TPalletDefault& d) {
    entry.FColor_BlackMode = d.dark;
    entry.FColor_WhiteMode = d.white;
    entry.FThickness = d.thickness;
    if (d.resetDash)
        entry.FDash = *d.resetDash;
}

}  // namespace

TPalletList::TPalletList() {
    // Fresh entries are Solid, so rows whose reset keeps the dash start Solid.
    for (int i = 0; i < kCount; ++i)
        writeDefault(entries_[i], kDefaults[i]);
    // Gives a new palette a current entry before anything has been chosen.
    entries_[0].FIsSelected = true;
}

const TPalletDefault& TPalletList::defaultOf(int index) {
    if (!isValidIndex(index))
        throwBadIndex(index);
    return kDefaults[index];
}

// Unlike the constructor this leaves the selection alone, so the user's current entry survives a
// reset of the styles.
void TPalletList::initDefaultPallet() {
    for (int i = 0; i < kCount; ++i)
        writeDefault(entries_[i], kDefaults[i]);
}

const TDrawPallet& TPalletList::at(int index) const {
    if (!isValidIndex(index))
        throwBadIndex(index);
    return entries_[index];
}

TDrawPallet& TPalletList::at(int index) {
    if (!isValidIndex(index))
        throwBadIndex(index);
    return entries_[index];
}

int TPalletList::getPalletIndexOfPath(const QString& shapeType, int palletIndex, TAlphaColor color,
                                      TStrokeDash dash) const {
    // Tested before the index, so a hole belongs to its fixed entry even when it carries another
    // valid index.
    if (shapeType == QLatin1String("S_HOLE"))
        return kStitchingHole;
    if (isValidIndex(palletIndex))
        return palletIndex;
    // Colour and dash together come first because entries can share a colour: in the defaults 5
    // and 6 differ in their dash alone, so a DashDotDot shape in their grey finds 6. The lowest
    // matching index wins.
    for (int i = 0; i < kCount; ++i)
        if (entries_[i].GetColor() == color && entries_[i].FDash == dash)
            return i;
    // Colour alone is the second choice: a Solid shape in that same grey matches neither dash and
    // gets 5.
    for (int i = 0; i < kCount; ++i)
        if (entries_[i].GetColor() == color)
            return i;
    return -1;
}

int TPalletList::palletIndexForReadShape(const QString& shapeType, int palletIndex, TAlphaColor color,
                                         TStrokeDash dash) const {
    // Here a valid stored index wins even for a hole: one stored with 5 keeps 5, where
    // getPalletIndexOfPath would answer 36.
    if (isValidIndex(palletIndex))
        return palletIndex;
    // Colour matching, as for a shape stored without an index; a hole finds 36.
    const int found = getPalletIndexOfPath(shapeType, -1, color, dash);
    // Falling back to entry 0 means a shape that was read always gets a usable index, never -1.
    return found >= 0 ? found : 0;
}

int TPalletList::getPalletIndexOfPath(const TVek_Path& shape) const {
    return getPalletIndexOfPath(shape.ShapeType(), shape.PalletIndex(), shape.Color(), shape.Dash());
}

const TDrawPallet* TPalletList::getPalletOfPath(const TVek_Path& shape) const {
    // The index may be -1 for a shape that matches no entry, and it is handed to find as it is.
    return find(getPalletIndexOfPath(shape));
}

bool TPalletList::isPathVisible(const TVek_Path& shape) const {
    return isPathVisible(shape.ShapeType(), shape.PalletIndex(), shape.Color(), shape.Dash());
}

int TPalletList::palletIndexForReadShape(const TVek_Path& shape) const {
    return palletIndexForReadShape(shape.ShapeType(), shape.PalletIndex(), shape.Color(), shape.Dash());
}

const TDrawPallet* TPalletList::getSelectedPallet() const {
    return find(getSelectedPalletIndex());
}

int TPalletList::getSelectedPalletIndex() const {
    // Searched from the top, so if several entries carry the flag the highest index is the answer;
    // -1 means none does.
    for (int i = kCount - 1; i >= 0; --i)
        if (entries_[i].FIsSelected)
            return i;
    return -1;
}

void TPalletList::selectPaletteEntry(int index) {
    // Checked before the loop, so a bad index leaves the old selection standing. Afterwards
    // exactly one entry is selected.
    if (!isValidIndex(index))
        throwBadIndex(index);
    for (int i = 0; i < kCount; ++i)
        entries_[i].FIsSelected = (i == index);
}

void TPalletList::showAllPaletteEntries(bool visible) {
    for (TDrawPallet& e : entries_)
        e.FIsVisible = visible;
    // The selection returns to entry 0 in both cases, also when everything has just been hidden.
    selectPaletteEntry(0);
}

bool TPalletList::togglePaletteVisibility(int index) {
    // A bad index throws here, before anything changes. The value returned is the new state, not
    // the former one.
    TDrawPallet& e = at(index);
    e.FIsVisible = !e.FIsVisible;
    return e.FIsVisible;
}

// The mode is stored in each entry and not in the list, so it must be set on all of them to keep
// them in step. Both stored colours stay as they are.
void TPalletList::setBlackBackgroundMode(bool dark) {
    for (TDrawPallet& e : entries_)
        e.FIsBlackBackgroundMode = dark;
}

TLineStyle TPalletList::styleOf(int index) const {
    const TDrawPallet& e = at(index);
    return {e.GetColor(), e.FThickness, e.FDash};
}

namespace {

// Reader and writer both take their section names from here, for example LinePallet7 for entry 7.
// A change would cut existing ini files off from their entries.
QString palletSection(int index) {
    return QStringLiteral("LinePallet") + QString::number(index);
}

}  // namespace

void readPalletOptions(TPalletList& pallet, const IniFile& ini) {
    for (int i = 0; i < TPalletList::kCount; ++i) {
        TDrawPallet& e = pallet.at(i);
        const QString section = palletSection(i);
        // The entry's present value is the fallback, here and for the colours and the printing
        // flag, so a missing key changes nothing. Defaults should therefore be in place before
        // reading.
        const float thickness = ini.readFloat(section, QStringLiteral("Thickness"), e.FThickness);
        // Zero, negative, too large and NaN values are refused, and the entry keeps the thickness
        // it had.
        if (thickness > 0.0f && thickness <= kMaxPalletThickness)
            e.FThickness = thickness;
        e.FColor_BlackMode = ini.readColor(section, QStringLiteral("Color"), e.FColor_BlackMode);
        e.FColor_WhiteMode = ini.readColor(section, QStringLiteral("ColorW"), e.FColor_WhiteMode);
        e.FIgnoreInPrinting = ini.readBool(section, QStringLiteral("NotForPrint"), e.FIgnoreInPrinting);
        // The fallback is the name Solid, not the entry's present dash.
        const QString dashName = ini.readString(section, QStringLiteral("Dash"), QStringLiteral("Solid"));
        // A name that is not recognised leaves the dash unchanged.
        if (const std::optional<TStrokeDash> dash = strokeDashFromName(dashName))
            e.FDash = *dash;
    }
}

// Key names and the colour each one holds must match readPalletOptions: Color is the dark
// background's, ColorW the white one's. Selection, visibility and background mode are not written,
// so they do not come back with the file.
void writePalletOptions(const TPalletList& pallet, IniFile& ini) {
    for (int i = 0; i < TPalletList::kCount; ++i) {
        const TDrawPallet& e = pallet.at(i);
        const QString section = palletSection(i);
        ini.writeFloat(section, QStringLiteral("Thickness"), e.FThickness);
        ini.writeColor(section, QStringLiteral("Color"), e.FColor_BlackMode);
        ini.writeColor(section, QStringLiteral("ColorW"), e.FColor_WhiteMode);
        ini.writeString(section, QStringLiteral("Dash"), strokeDashName(e.FDash));
        ini.writeBool(section, QStringLiteral("NotForPrint"), e.FIgnoreInPrinting);
    }
}
