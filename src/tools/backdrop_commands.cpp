/*
 * Puts pictures and PDF pages behind the drawing as tracing images and lets the user choose, move,
 * edit and delete them. The images and the drag's index live in the core's tracing state, while
 * FChosen, an index into that list, is kept here. User edits go through a change from the core:
 * commit makes a step, commitWithoutStep applies live typing and dragging, and ending without
 * either takes the edit back. After the list alters, the window is told of the new list first,
 * then cmbBackdropChange selects the chosen image and fills the boxes. The tracing tool at the end
 * turns pointer events into beginDrag, moveDraggedBackdrop and endDrag.
 */
#include "tools/backdrop_commands.h"

#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/pdf_page_picker.h"
#include "tools/prompts.h"
#include "i18n/error_messages.h"
#include "i18n/messages.h"
#include "model/backdrop.h"
#include "model/backdrop_picture.h"
#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/number_format.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr double kPdfDpi = 300.0;
constexpr double kPointsPerInch = 72.0;
// Longest side QPainter and the PNG writer handle safely.
constexpr double kMaxPageSide = 32767.0;

QString fileNotFound(const QString& fileName) { return i18n::text(QStringLiteral("FileNotFound")) + fileName; }

// False for NaN and infinity as well, since no comparison with NaN holds; the casts to float
// further down rely on this.
bool fitsSingle(double v) { return std::fabs(v) <= double(std::numeric_limits<float>::max()); }

// A typed number that a single can hold; nullopt for anything else.
std::optional<double> numberOf(const QString& text) {
    try {
        const double v = numfmt::parse(text);
        if (fitsSingle(v))
            return v;
    } catch (const FormatError&) {
    }
    return std::nullopt;
}


// The resolution a page of this size in points is rendered at: 300 dots per
// inch unless that needs more pixels than allowed.
double pageDpi(QSizeF points, qint64 maxPixels) {
    // The page's sides in pixels at the full resolution: 720 points are 10 inches, so 3000 pixels.
    // Both sides must be above 0, which pdfBackdrops checks first, because they are divisors
    // below.
    const double w = points.width() / kPointsPerInch * kPdfDpi;
    const double h = points.height() / kPointsPerInch * kPdfDpi;
    double factor = 1.0;
    // Pixels grow with the square of the resolution, hence the root. With 2,000,000 pixels
    // allowed, a page of 3000 x 3000 gets the factor 0.471, so 141 dpi and 1410 x 1410 pixels.
    if (w * h > double(maxPixels))
        factor = std::sqrt(double(maxPixels) / (w * h));
    // A long, narrow page can keep to the pixel count and still have too long a side: 60000 pixels
    // give a factor of 0.546, so 163 dpi.
    factor = std::min({factor, kMaxPageSide / w, kMaxPageSide / h});
    if (factor >= 1.0)
        return kPdfDpi;
    // A whole number of dots per inch, rounded down so the page still fits.
    return std::max(1.0, std::floor(kPdfDpi * factor));
}

QSize pagePixels(QSizeF points, double dpi) {
    return QSize(int(std::lround(points.width() * dpi / kPointsPerInch)),
                 int(std::lround(points.height() * dpi / kPointsPerInch)));
}

}  // namespace

// Cuts at either kind of separator whatever the platform, since a stored path may come from
// another system: "C:\pics\plan.png" gives "plan.png". Without a separator cut is -1 and the whole
// text is returned.
QString bareFileName(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

TBackdropCommands::TBackdropCommands(TEditorCore& core, TPdfPagePicker& pdfPicker)
    : FCore(core), FState(core.tracing()), FPrompts(core.window().prompts()), FPdfPicker(pdfPicker) {}

void TBackdropCommands::markChanged() { FCore.notify(TWindowEvent::TracingImagesEdited); }

void TBackdropCommands::repaint() { FCore.requestRefresh(); }

void TBackdropCommands::itemsChanged() { FCore.notify(TWindowEvent::TracingImagesListed); }

// Null for an index outside the list as well as for no choice, so callers need to test just the
// pointer.
std::shared_ptr<TBackdrop> TBackdropCommands::chosen() const {
    return FChosen >= 0 && FChosen < FState.FBackdrops.size() ? FState.FBackdrops[FChosen] : nullptr;
}

QStringList TBackdropCommands::itemNames() const {
    QStringList names;
    for (const auto& b : FState.FBackdrops)
        names << bareFileName(b->FullPath());
    return names;
}

// ---- Adding -------------------------------------------------------------

void TBackdropCommands::actAddBackdropExecute() {
    const QString filter = i18n::text(QStringLiteral("ImageFiles")) + QStringLiteral(" (*.jpg *.jpeg *.png *.pdf)");
    const QString fileName = FPrompts.openFileName(QString(), QString(), filter);
    if (fileName.isEmpty())
        return;
    // Opened around the whole addition, so that the changes opened further in join it and one undo
    // takes back everything the command added. When nothing was added it ends without commit.
    auto change = FCore.change();
    if (addBackdropImage(QString(), fileName))
        change.commit();
    repaint();
}

std::shared_ptr<TBackdrop> TBackdropCommands::appendAndChoose(std::shared_ptr<TBackdrop> backdrop) {
    // Through a change, which keeps the images as they were first: one that
    // ends without commit takes the new image away again. Within the add
    // command's change this joins it.
    auto change = FCore.change();
    change.backdrops().append(backdrop);
    change.commit();
    // Set after the commit, when the list in the state holds the new image as its last.
    FChosen = int(FState.FBackdrops.size()) - 1;
    itemsChanged();
    cmbBackdropChange(FChosen);
    return backdrop;
}

// A stored path that no longer exists is looked for by its bare name beside the project file:
// "/old/plan.png" of "/work/a.vekc" becomes "/work/plan.png". The result may not exist either; the
// callers check that and report it.
QString TBackdropCommands::resolveFileName(const QString& projectFile, const QString& fileName) const {
    if (QFileInfo::exists(fileName) || projectFile.isEmpty())
        return fileName;
    return QFileInfo(projectFile).absoluteDir().filePath(bareFileName(fileName));
}

std::shared_ptr<TBackdrop> TBackdropCommands::addBackdropImage(const QString& projectFile, const QString& fileName) {
    const QString name = resolveFileName(projectFile, fileName);
    // Judged by the suffix, in any case of letters. A PDF may add several images, of which the
    // last is returned.
    if (QFileInfo(name).suffix().toLower() == QLatin1String("pdf"))
        return addBackdropsFromPdf(name);
    auto backdrop = pictureBackdrop(name);
    return backdrop ? appendAndChoose(std::move(backdrop)) : nullptr;
}

std::shared_ptr<TBackdrop> TBackdropCommands::pictureBackdrop(const QString& name) {
    // Fails for a folder too, not just for a missing path.
    if (!QFileInfo(name).isFile()) {
        FPrompts.showError(fileNotFound(name));
        return nullptr;
    }
    // Judged before it is read: the file's size, then the pixels its header
    // announces (a tracing image needs pixels, or its size would divide by zero).
    const qint64 bytes = QFileInfo(name).size();
    if (bytes > backdropzip::kMaxPictureBytes) {
        FPrompts.showError(i18n::messageOf(FileTooLargeError(name, bytes, backdropzip::kMaxPictureBytes)));
        return nullptr;
    }
    QImageReader reader(name);
    QImage image;
    try {
        image = backdropzip::readWithinLimits(reader);
    } catch (const FormatError&) {
        FPrompts.showError(i18n::text(QStringLiteral("PictureNotReadable")) + name);
        return nullptr;
    }
    auto backdrop = std::make_shared<TBackdrop>();
    backdrop->setBitmap(image);
    backdrop->setDPI(TBackdrop::kDefaultDpi);
    backdrop->setAngle(0.0f);
    backdrop->setFullPath(name);
    // A new picture lies at the canvas's top-left corner.
    backdrop->setLeftTop(FCore.window().pointerView().screenToReal({0.0f, 0.0f}));
    return backdrop;
}

std::shared_ptr<TBackdrop> TBackdropCommands::addBackdropsFromPdf(const QString& fileName) {
    std::shared_ptr<TBackdrop> last;
    auto change = FCore.change();  // the pages are one step
    for (auto& backdrop : pdfBackdrops(fileName))
        last = appendAndChoose(std::move(backdrop));
    // Stays null when the page choice was cancelled or no page could be rendered; no step is made
    // then.
    if (last)
        change.commit();
    return last;
}

// Makes the images of the chosen pages without adding them to the list, so that adding and project
// loading can share it. A page that fails is skipped and named at the end, and the others are
// still made.
QList<std::shared_ptr<TBackdrop>> TBackdropCommands::pdfBackdrops(const QString& fileName) {
    QList<std::shared_ptr<TBackdrop>> made;
    if (!QFileInfo(fileName).isFile()) {
        FPrompts.showError(fileNotFound(fileName));
        return made;
    }
    if (!FPdfPicker.choosePages(fileName))
        return made;

    // The document stays open for rendering until the end, whatever happens.
    struct CloseDocument {
        // Runs on every way out from here on, an exception included.
        TPdfPagePicker& picker;
        ~CloseDocument() { picker.closeDocument(); }
    } closeDocument{FPdfPicker};
    const TBusyCursor busy(FCore.window());

    const QString base = QFileInfo(fileName).completeBaseName();
    const int count = FPdfPicker.pageCount();
    // Pages are laid side by side, starting right of the images already there: with those ending
    // at 100 and pages 210 wide, the first lies at 100 and the next at 310.
    float rightEdge = getBackdropsRightEdge();
    QStringList reduced;
    QStringList failed;
    for (int page : FPdfPicker.chosenPages()) {
        // Page indexes count from 0, names from 1: index 2 of "plan.pdf" is "plan3". The count is
        // the document's, so a single page chosen out of several is numbered too.
        const QString name = count > 1 ? base + QString::number(page + 1) : base;
        const QSizeF points = FPdfPicker.pageSizeInPoints(page);
        // Written as "not greater" so that a NaN size is caught along with 0 and negative ones.
        if (!(points.width() > 0.0) || !(points.height() > 0.0)) {
            failed << name;
            continue;
        }
        const double dpi = pageDpi(points, FMaxPagePixels);
        const QSize pixels = pagePixels(points, dpi);
        const QImage image = pixels.isEmpty() ? QImage() : FPdfPicker.renderPage(page, pixels);
        if (image.isNull()) {
            failed << name;
            continue;
        }
        if (dpi < kPdfDpi)
            reduced << QStringLiteral("%1 (%2 dpi)").arg(name, numfmt::general(dpi));

        auto backdrop = std::make_shared<TBackdrop>();
        backdrop->setBitmap(image);
        backdrop->setFullPath(name);
        backdrop->setLeftTop(TPointF(rightEdge, 0.0f));
        // Must come before Width and Height are asked for below: the size depends on the
        // resolution, which is the one the page was really rendered at.
        backdrop->setDPI(float(dpi));
        backdrop->setAngle(0.0f);
        backdrop->setRotationCenter(TPointF(backdrop->Width() / 2.0f, backdrop->Height() / 2.0f));
        rightEdge = std::max(rightEdge, backdrop->LeftTop().x + backdrop->Width());
        made << backdrop;
    }
    if (!reduced.isEmpty())
        FPrompts.showMessage(Prompts::Kind::Warning,
                             i18n::text(QStringLiteral("PagesRenderedLower")) +
                                 reduced.join(QStringLiteral(", ")));
    if (!failed.isEmpty())
        FPrompts.showError(i18n::text(QStringLiteral("PagesNotRendered")) + failed.join(QStringLiteral(", ")));
    return made;
}

// ---- Project file -------------------------------------------------------

std::shared_ptr<TBackdrop> TBackdropCommands::loadBackdropImage(const QString& projectFile, const QString& storedPath) {
    // Gives the image back without listing it; for a PDF the user is asked for pages again and the
    // last one made is returned.
    const QString name = resolveFileName(projectFile, storedPath);
    if (QFileInfo(name).suffix().toLower() == QLatin1String("pdf")) {
        const QList<std::shared_ptr<TBackdrop>> pages = pdfBackdrops(name);
        return pages.isEmpty() ? nullptr : pages.back();
    }
    return pictureBackdrop(name);
}

// Replaces the whole list directly in the state, without a change, so this makes no step. A drag
// index into the old list would point at the wrong image and is dropped; the last image becomes
// the chosen one, or none (-1) when the list is empty.
void TBackdropCommands::adoptBackdrops(const QList<std::shared_ptr<TBackdrop>>& backdrops) {
    FState.FBackdrops = backdrops;
    FState.FDraggingBackdrop = -1;
    FChosen = int(FState.FBackdrops.size()) - 1;
    itemsChanged();
    cmbBackdropChange(FChosen);
}

// ---- The image list and the editor --------------------------------------

// The core sets FBackdropSelectionChanging while the window fills the boxes.
void TBackdropCommands::showChosenValues(const TBackdropEditorValues& values) {
    FCore.notify(TTracingImageValues{values});
}

// Makes the image at this index the chosen one; an index outside the list means none, and the
// boxes then get the default values. All images are deselected first, so at most one stays
// selected.
void TBackdropCommands::cmbBackdropChange(int index) {
    deselectBackdrops();
    FChosen = index >= 0 && index < FState.FBackdrops.size() ? index : -1;
    TBackdropEditorValues values;
    if (const auto b = chosen()) {
        b->setIsSelected(true);
        values.enabled = true;
        values.hint = b->FullPath();
        values.leftTop = b->LeftTop();
        values.angle = b->Angle();
        values.dpi = b->Dpi();
    }
    showChosenValues(values);
    repaint();
}

void TBackdropCommands::applyBackdropEditorValues(const QString& xText, const QString& yText,
                                                  const QString& angleText, const QString& dpiText, TUnitMode unit,
                                                  bool pushUndo) {
    // While the window fills the boxes, their change events end up here too; the flag keeps them
    // from being written back to the image.
    const auto b = chosen();
    if (FState.FBackdropSelectionChanging || !b)
        return;
    const std::optional<double> x = numberOf(xText);
    const std::optional<double> y = numberOf(yText);
    const std::optional<double> angle = numberOf(angleText);
    const std::optional<double> dpi = numberOf(dpiText);
    if (!x || !y || !angle || !dpi)
        return;
    // Checked again after the conversion, because a number that fits a single in the typed unit
    // can be too large in millimetres.
    const double xMm = toMm(*x, unit);
    const double yMm = toMm(*y, unit);
    if (!fitsSingle(xMm) || !fitsSingle(yMm))
        return;
    // Live typing moves the image without a step; the box's final change
    // is the step.
    auto change = FCore.change();
    // Edited through the change rather than through b, so that the change knows the state to go
    // back to.
    TBackdrop& image = *change.backdrops()[FChosen];
    // A resolution of 0 (or one so small the size overflows), as while it
    // is being typed, is waited out like any text that is no number yet.
    try {
        image.setDPI(float(*dpi));
    } catch (const UserError&) {
        return;  // the change leaves the image as it was
    }
    image.setLeftTop(TPointF(float(xMm), float(yMm)));
    image.setAngle(float(*angle));
    if (pushUndo) {
        change.commit();
        markChanged();
    } else {
        change.commitWithoutStep();
    }
    repaint();
}

void TBackdropCommands::btnDeleteBackdropClick() {
    if (!chosen())
        return;
    auto change = FCore.change();
    change.backdrops().removeAt(FChosen);
    FState.FDraggingBackdrop = -1;
    FChosen = FState.FBackdrops.isEmpty() ? -1 : 0;
    change.commit();
    itemsChanged();
    // The project no longer holds it: closing must ask to save.
    markChanged();
    cmbBackdropChange(FChosen);
}

// Empties the list without a change: unlike deleting, this makes no step and does not mark the
// project as edited.
void TBackdropCommands::clearBackdrops() {
    FState.FBackdrops.clear();
    FState.FDraggingBackdrop = -1;
    FChosen = -1;
    itemsChanged();
    showChosenValues({});
}

void TBackdropCommands::deselectBackdrops() {
    for (const auto& b : FState.FBackdrops)
        b->setIsSelected(false);
}

// ---- Tracing tool -------------------------------------------------------

void TBackdropCommands::toolChanged(bool tracingTool) {
    // The choice itself outlasts a change of tool; just the selected look is switched, so
    // returning to the tracing tool selects the same image again.
    deselectBackdrops();
    if (tracingTool)
        if (const auto b = chosen())
            b->setIsSelected(true);
    repaint();
}

// The index of the image under the point, or -1. Where images overlap, the first in the list wins.
int TBackdropCommands::findBackdropAt(TPointF p) const {
    for (int i = 0; i < FState.FBackdrops.size(); ++i) {
        const TBackdrop& b = *FState.FBackdrops[i];
        const TRectF rect(b.LeftTop(), b.LeftTop() + TPointF(b.Width(), b.Height()));
        if (rect.contains(p))
            return i;
    }
    return -1;
}

// A press beside the images sets the drag index to -1, so the moves and the release that follow do
// nothing; the chosen image stays chosen.
bool TBackdropCommands::beginDrag(TPointF modelPoint) {
    const int index = findBackdropAt(modelPoint);
    FState.FDraggingBackdrop = index;
    if (index < 0)
        return false;
    FState.FBackDropOrgTopLeft = FState.FBackdrops[index]->LeftTop();
    FChosen = index;
    itemsChanged();
    cmbBackdropChange(index);
    return true;
}

void TBackdropCommands::moveDraggedBackdrop(TPointF modelOffset) {
    if (FState.FDraggingBackdrop < 0 || FState.FDraggingBackdrop >= FState.FBackdrops.size())
        return;
    // The moves of a drag are no step: the release is.
    auto change = FCore.change();
    // The offset counts from the press, so it is added to the position saved there and not to the
    // current one: from (10, 20), offsets of (3, 0) and then (5, 1) end at (15, 21).
    change.backdrops()[FState.FDraggingBackdrop]->setLeftTop(FState.FBackDropOrgTopLeft + modelOffset);
    change.commitWithoutStep();
    repaint();
}

void TBackdropCommands::endDrag(bool pointerMoved) {
    const int index = FState.FDraggingBackdrop;
    if (index < 0 || index >= FState.FBackdrops.size())
        return;
    // The moves have already placed the image without a step, so this makes the one step of the
    // whole drag. A plain click makes none and leaves the project unmarked.
    if (pointerMoved) {
        auto change = FCore.change();
        change.backdrops();
        change.commit();
        markChanged();
    }
    FState.FDraggingBackdrop = -1;
    // Shows the position after the drag in the boxes.
    cmbBackdropChange(FChosen);
}

void TBackdropCommands::historyRestored() {
    FState.FDraggingBackdrop = -1;
    const int count = int(FState.FBackdrops.size());
    // Undo or redo may have altered the number of images: with index 2 chosen and two images left,
    // index 1 is chosen. When there was no choice but images are back, the last is taken; an empty
    // list gives -1.
    if (FChosen >= count || (FChosen < 0 && count > 0))
        FChosen = count - 1;
    itemsChanged();
    cmbBackdropChange(FChosen);
    // Only the tracing tool shows the chosen image as selected.
    toolChanged(FCore.currentTool() == TToolKind::Backdrop);
}

// Never less than 0, also for an empty list or images that lie wholly to the left of it.
float TBackdropCommands::getBackdropsRightEdge() const {
    float edge = 0.0f;
    for (const auto& b : FState.FBackdrops)
        edge = std::max(edge, b->LeftTop().x + b->Width());
    return edge;
}

// Stored as a fraction from 0 to 1: 40 becomes 0.4, and 150 is held at 1. This is a setting of the
// view and goes through no change.
void TBackdropCommands::tbOpacityChange(int percent) {
    FState.FBackdropAlpha = std::clamp(percent, 0, 100) / 100.0f;
    repaint();
}

bool TBackdropTool::pointerPressed(TEditorCore&, const TPointerEvent& event) {
    // The tracing tool owns its left presses: no rubber band opens.
    FPressedAt = event.model;
    FCommands.beginDrag(event.model);
    return true;
}

void TBackdropTool::pointerMoved(TEditorCore&, const TPointerEvent& event) {
    FCommands.moveDraggedBackdrop(event.model - FPressedAt);
}

void TBackdropTool::pointerReleased(TEditorCore&, const TPointerEvent&, bool moved) { FCommands.endDrag(moved); }
