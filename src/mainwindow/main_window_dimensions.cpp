// The dimension, distance-marking, centre-line and notch options on their
// tabs, the check boxes' handlers, and the tool steps and the notch preview
// they feed (tools/dimension_tool.h, distance_marks.h, notch_tool.h).
#include "mainwindow/main_window.h"

#include "widgets/number_box.h"
#include "widgets/prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>

#include <cmath>

namespace {

// Puts w into the page's row before `before` (or before the closing stretch).
void placeOnPage(QWidget* page, QWidget* w, QWidget* before = nullptr) {
    // The cast is unchecked, so the page must exist and already be laid out by a QHBoxLayout.
    auto* row = static_cast<QHBoxLayout*>(page->layout());
    // Without before, count() - 1 is the index of the closing stretch. In a row of 5 items w goes
    // in at 4 and the stretch moves to 5, so controls stay packed to the left.
    const int at = before ? row->indexOf(before) : row->count() - 1;
    // The index is negative when before is not in this row or the row is empty; w is then appended
    // at the very end.
    row->insertWidget(at < 0 ? row->count() : at, w);
}

// The object name matters beyond styling: the option readers below find the box by it, since no
// field keeps the pointer.
QCheckBox* makeCheck(QWidget* page, const char* name, const QString& text, const QString& hint = {}) {
    auto* box = new QCheckBox(text, page);
    box->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        box->setToolTip(hint);
    return box;
}

// name: the label's key in the translation tables, where it has one.
QLabel* makeLabel(QWidget* page, const QString& text, const char* name = nullptr) {
    auto* label = new QLabel(text, page);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    return label;
}

}  // namespace

// Needs the tab pages and the window's number boxes to exist already, because labels are placed
// relative to them. It must run only once, as a second call would add every control again. A
// control renamed here must be renamed in the option readers and handlers below too.
void TfrmTesvano::createDimensionToolControls() {
    // Pages are searched for under the tab widget only, number boxes in the whole window;
    // findChild looks through nested children in both cases.
    auto page = [this](const char* name) { return tabConTop->findChild<QWidget*>(QString::fromLatin1(name)); };
    auto box = [this](const char* name) { return findChild<TNumberBox*>(QString::fromLatin1(name)); };

    QWidget* dimension = page("tabTop_Dimension");
    placeOnPage(dimension, makeLabel(dimension, tr("Gap:")), nbDim_Gap1);
    placeOnPage(dimension, makeLabel(dimension, tr("Font Size:")), nbDMS_FontSize);
    placeOnPage(dimension, makeLabel(dimension, tr("Decimals:"), "lblDMS_Precision"), nbDMS_Precision);
    QCheckBox* singleLine = makeCheck(dimension, "chkDms_SingleLine", tr("Single Line"), QStringLiteral("hotkey: S"));
    QCheckBox* inside = makeCheck(dimension, "chkDms_TextInside", tr("Inside"), QStringLiteral("hotkey: I"));
    // Starts disabled to match Single Line, which starts unchecked; chkDms_SingleLineChange
    // enables it from then on.
    inside->setEnabled(false);
    QCheckBox* arrowOnly = makeCheck(dimension, "chkDms_ArrowOnly", tr("Arrow Only"), QStringLiteral("hotkey: W"));
    QCheckBox* reverse = makeCheck(dimension, "chkDms_TextReverse", tr("Reverse Text"), QStringLiteral("hotkey: R"));
    // Each box goes in just before the closing stretch, so the order of this list is the order
    // from left to right.
    for (QWidget* w : {static_cast<QWidget*>(singleLine), static_cast<QWidget*>(inside),
                       static_cast<QWidget*>(arrowOnly), static_cast<QWidget*>(reverse)})
        placeOnPage(dimension, w);
    connect(singleLine, &QCheckBox::toggled, this, [this] { guarded(FPrompts, [this] { chkDms_SingleLineChange(); }); });
    // toggled also fires when code changes the check, not only on a click, so the canvas follows
    // either way.
    connect(inside, &QCheckBox::toggled, this, [this] { refreshCanvas(); });
    connect(arrowOnly, &QCheckBox::toggled, this, [this] { guarded(FPrompts, [this] { chkDms_TextReverseClick(); }); });
    connect(reverse, &QCheckBox::toggled, this, [this] { guarded(FPrompts, [this] { chkDms_TextReverseClick(); }); });

    QWidget* marking = page("tabTop_DistMarking");
    TNumberBox* distance = box("nbMarkingDistance1");
    TNumberBox* markLen = box("nbMarkLen1");
    placeOnPage(marking, makeLabel(marking, tr("Put a mark at"), "lblMarkingPos1"), distance);
    placeOnPage(marking, makeLabel(marking, tr("mm from the clicked Point"), "lblMarkingPos2"), markLen);
    // This label and the one before it are both inserted directly in front of markLen, so they end
    // up in call order: lblMarkingPos2, lblMarkingLineLen, markLen. Swapping the two calls would
    // swap the labels.
    placeOnPage(marking, makeLabel(marking, tr("  Length:"), "lblMarkingLineLen"), markLen);
    placeOnPage(marking, makeCheck(marking, "chkDrawFirstPos", tr("Mark the start point too")));
    placeOnPage(marking, makeCheck(marking, "chkContinuousDistanceMarking", tr("Continuous marking")));

    QWidget* centerLine = page("tabTop_CenterLine");
    placeOnPage(centerLine, makeLabel(centerLine, tr("Line Length:"), "lblCenterLineLen"), box("nbCenterLineLength1"));
    placeOnPage(centerLine, makeLabel(centerLine, tr("Divisions:"), "lblCenterLineDivisions"));
    placeOnPage(centerLine, makeNumberBox(centerLine, "nbNumDividingCenter", 0, 1, 1000, 2));
    placeOnPage(centerLine, makeCheck(centerLine, "chkDrawEdges", tr("Draw lines at both ends")));

    QWidget* trimming = page("tabTop_Trimming");
    QCheckBox* notchMode = makeCheck(trimming, "chkTrim_NotchMode", tr("Notch Mode"));
    // The check box goes in front of the depth box first and the label second, which gives check
    // box, "Depth:", depth box. The angle label and its box then follow at the end of the row.
    placeOnPage(trimming, notchMode, nbNotchDepth1);
    placeOnPage(trimming, makeLabel(trimming, tr("Depth:")), nbNotchDepth1);
    placeOnPage(trimming, makeLabel(trimming, tr("Angle:")));
    placeOnPage(trimming, makeNumberBox(trimming, "nbNotchAngle", 1, 5, 120, 45));
    connect(notchMode, &QCheckBox::toggled, this, [this] { guarded(FPrompts, [this] { chkTrim_NotchModeChange(); }); });
}

// Brings up the options page of a tool. A tool with no row or no page leaves the present tab
// showing.
void TfrmTesvano::showOptionsOf(TToolKind kind) {
    const TToolRow* row = FCore.tools().find(kind);
    if (!row || !row->page)
        return;
    // A page name that matches no widget changes nothing, and a tab that is already current is not
    // set again.
    if (QWidget* tab = tabConTop->findChild<QWidget*>(QString::fromLatin1(row->page));
        tab && tabConTop->currentWidget() != tab)
        tabConTop->setCurrentWidget(tab);
}

void TfrmTesvano::installDimensionPreviewHooks(TPainterHooks& hooks) {
    // The hook captures the window, so it must not be called after the window is gone. It reads
    // notchOptions on every call, so a changed depth or angle shows at the next repaint without
    // installing the hook again.
    hooks.notchToolStep = [this](QPainter& painter, TPointF point) {
        notchToolStep(FCore, notchOptions(), &painter, point);
    };
}

// Takes a fresh snapshot of the controls on each call; nothing is cached, so callers get the
// values as they stand at that moment.
TDimensionOptions TfrmTesvano::dimensionOptions() const {
    TDimensionOptions o;
    const TUnitMode unit = FServices.FOptions.UnitMode();
    o.paletteIndex = cmbDim_Pallet->currentIndex();
    // The box shows the user's chosen unit, so its value is converted; the options carry
    // millimetres throughout.
    o.gapMm = float(getNumberBoxValueInMm(*nbDim_Gap1, unit));
    o.fontSize = float(nbDMS_FontSize->value());
    // Rounds to the nearest whole number, because a plain cast cuts off: 2.9999 would become 2
    // instead of 3.
    o.precision = int(std::lround(nbDMS_Precision->value()));
    // A box that is not found counts as unchecked.
    auto checked = [this](const char* name) {
        const auto* box = findChild<QCheckBox*>(QString::fromLatin1(name));
        return box && box->isChecked();
    };
    o.singleLine = checked("chkDms_SingleLine");
    // Disabling the Inside box does not clear its check, so textInside can be true while
    // singleLine is false.
    o.textInside = checked("chkDms_TextInside");
    o.arrowOnly = checked("chkDms_ArrowOnly");
    o.textReverse = checked("chkDms_TextReverse");
    o.lengthFormat = FServices.FOptions.LengthFormatSettings();
    return o;
}

// Serves both the distance marking page and the centre line page. A number box that is not found
// leaves the default of TMarkingOptions in place.
TMarkingOptions TfrmTesvano::markingOptions() const {
    TMarkingOptions o;
    const TUnitMode unit = FServices.FOptions.UnitMode();
    auto mm = [&](const char* name, float fallback) {
        const auto* box = findChild<TNumberBox*>(QString::fromLatin1(name));
        return box ? float(getNumberBoxValueInMm(*box, unit)) : fallback;
    };
    auto checked = [this](const char* name) {
        const auto* box = findChild<QCheckBox*>(QString::fromLatin1(name));
        return box && box->isChecked();
    };
    // The field is passed as its own fallback, so a missing box writes the default back unchanged.
    o.markingDistanceMm = mm("nbMarkingDistance1", o.markingDistanceMm);
    o.markLenMm = mm("nbMarkLen1", o.markLenMm);
    o.drawFirstPos = checked("chkDrawFirstPos");
    o.continuous = checked("chkContinuousDistanceMarking");
    o.centerLineLengthMm = mm("nbCenterLineLength1", o.centerLineLengthMm);
    // A count of parts, not a length, so it is taken without unit conversion.
    if (const auto* parts = findChild<TNumberBox*>(QStringLiteral("nbNumDividingCenter")))
        o.numDividing = parts->value();
    o.drawEdges = checked("chkDrawEdges");
    // Marks place plain lines until the parts repository brings its selection.
    return o;
}

// The depth is a length and is converted to millimetres; the angle is in degrees and taken as it
// is. The depth box must exist, while a missing angle box leaves the default angle.
TNotchOptions TfrmTesvano::notchOptions() const {
    TNotchOptions o;
    o.depthMm = float(getNumberBoxValueInMm(*nbNotchDepth1, FServices.FOptions.UnitMode()));
    if (const auto* angle = findChild<TNumberBox*>(QStringLiteral("nbNotchAngle")))
        o.angleDeg = float(angle->value());
    return o;
}

void TfrmTesvano::chkDms_SingleLineChange() {
    const auto* single = findChild<QCheckBox*>(QStringLiteral("chkDms_SingleLine"));
    if (auto* inside = findChild<QCheckBox*>(QStringLiteral("chkDms_TextInside")))
        inside->setEnabled(single && single->isChecked());
    refreshCanvas();
}

// Nothing needs storing, because dimensionOptions reads the boxes whenever it is called; Arrow
// Only uses this handler as well.
void TfrmTesvano::chkDms_TextReverseClick() { refreshCanvas(); }

void TfrmTesvano::chkTrim_NotchModeChange() {
    const auto* notch = findChild<QCheckBox*>(QStringLiteral("chkTrim_NotchMode"));
    // Unlike the dimension options, the mode is kept in the tool state, so it has to be set before
    // the canvas is refreshed for the repaint to see it.
    FTool.FIsNotchMode = notch && notch->isChecked();
    refreshCanvas();
}
