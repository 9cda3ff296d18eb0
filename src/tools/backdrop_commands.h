#pragma once

#include "tools/editor_state.h"
#include "tools/tool_table.h"
#include "core/geometry_types.h"
#include "core/length_format.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class Prompts;
class TEditorCore;
class TBackdrop;
class TPdfPagePicker;

// What the tracing-image editor boxes show: the chosen image's placement,
// or disabled boxes when none is chosen.
struct TBackdropEditorValues {
    bool enabled = false;
    QString hint;       // the chosen image's file, for the image list's hint
    TPointF leftTop;    // mm
    float angle = 0.0f;
    float dpi = 0.0f;
};

// The tracing-image commands of the main window, without its widgets: adding
// pictures and PDF pages, choosing, typing, dragging, deleting, opacity, and
// their part of reading and saving a project. Adding, deleting, a drag that
// moved and a box's final change are each one step of the document's
// history (the editor core's change), which shapes and images share.
// The window owns one and mirrors what it reports (TEditorWindow's
// tracing-image calls) into the image list and the editor boxes; a new
// picture lies at the canvas's top-left corner.
class TBackdropCommands {
public:
    // A page is rendered at 300 dots per inch unless that needs more pixels
    // than this; it is then rendered at the highest resolution that fits
    // (600 MB at 32 bits per pixel).
    static constexpr qint64 kDefaultMaxPagePixels = 150'000'000;

    TBackdropCommands(TEditorCore& core, TPdfPagePicker& pdfPicker);

    // ---- Adding ---------------------------------------------------------
    // actAddBackdropExecute: the open dialog, then addBackdropImage; the
    // new images are one history step.
    void actAddBackdropExecute();
    // A picture file, or the chosen pages of a PDF file. When the file is
    // missing and a project file is given, the file of that name beside the
    // project is taken. A missing file or one that is no picture with pixels
    // is refused with a message; the result is then null.
    std::shared_ptr<TBackdrop> addBackdropImage(const QString& projectFile, const QString& fileName);
    // The pages the user ticks in the picker, side by side right of every
    // image, each turning about its middle. The last image made, or null.
    std::shared_ptr<TBackdrop> addBackdropsFromPdf(const QString& fileName);

    // ---- Project file ---------------------------------------------------
    // The project reader's hook for an image stored without its picture: the
    // picture file (or, when the stored name no longer exists, the file of
    // that name beside the project) as a new image, not yet in the list. A PDF gives the last of the pages the user
    // picks. Null, after a message, when there is no picture.
    std::shared_ptr<TBackdrop> loadBackdropImage(const QString& projectFile, const QString& storedPath);
    // The images of a project just read replace the list; the last one is
    // chosen, as when they were added one by one.
    void adoptBackdrops(const QList<std::shared_ptr<TBackdrop>>& backdrops);

    // ---- The image list and the editor ----------------------------------
    // The bare file names of the images, in list order.
    QStringList itemNames() const;
    int chosenIndex() const { return FChosen; }
    std::shared_ptr<TBackdrop> chosen() const;
    // cmbBackdropChange: the image becomes the edited one (-1: none).
    void cmbBackdropChange(int index);
    // The four box texts into the chosen image; x and y in the unit given.
    // Ignored while the boxes are being filled, with no image chosen, or
    // while any text is no number or the resolution not above 0. pushUndo
    // (the box's final change) makes the placement a history step and marks
    // the document changed; live typing only moves the image.
    void applyBackdropEditorValues(const QString& xText, const QString& yText, const QString& angleText,
                                   const QString& dpiText, TUnitMode unit, bool pushUndo);
    // btnDeleteBackdropClick: the chosen image; the first remaining one is
    // chosen next.
    void btnDeleteBackdropClick();
    // New project, loading, closing: every image, without marking anything.
    void clearBackdrops();
    void deselectBackdrops();

    // ---- Tracing tool ---------------------------------------------------
    // Any tool change deselects the images; the tracing tool then marks the
    // chosen one selected.
    void toolChanged(bool tracingTool);
    // The first image in list order whose unrotated rectangle holds the
    // point, edges included; -1 when none.
    int findBackdropAt(TPointF modelPoint) const;
    // A left press with the tracing tool: picks and chooses the image under
    // the point. False when there is none.
    bool beginDrag(TPointF modelPoint);
    bool isDragging() const { return FState.FDraggingBackdrop >= 0; }
    // moveDraggedBackdrop: the dragged image to where it was plus offset.
    void moveDraggedBackdrop(TPointF modelOffset);
    // The release: a drag that moved is recorded and marks the document
    // changed; the boxes are refilled.
    void endDrag(bool pointerMoved);
    // Undo or redo replaced the images: the chosen index stays when it still
    // names one (else the last), no drag goes on, the list and the boxes
    // are filled again.
    void historyRestored();

    // The largest right edge of the images (mm), and 0 when that is below 0
    // or there are none.
    float getBackdropsRightEdge() const;

    // tbOpacityChange: the track bar's 0 to 100.
    void tbOpacityChange(int percent);

    void setMaxPagePixels(qint64 pixels) { FMaxPagePixels = pixels; }

private:
    QString resolveFileName(const QString& projectFile, const QString& fileName) const;
    // New images, not yet in the list.
    std::shared_ptr<TBackdrop> pictureBackdrop(const QString& fileName);
    QList<std::shared_ptr<TBackdrop>> pdfBackdrops(const QString& fileName);
    std::shared_ptr<TBackdrop> appendAndChoose(std::shared_ptr<TBackdrop> backdrop);
    void showChosenValues(const TBackdropEditorValues& values);
    void markChanged();
    void repaint();
    void itemsChanged();

    TEditorCore& FCore;
    TTracingImageState& FState;
    Prompts& FPrompts;
    TPdfPagePicker& FPdfPicker;
    int FChosen = -1;
    qint64 FMaxPagePixels = kDefaultMaxPagePixels;
};

// The tracing tool's pointer: a left press picks the image under it, moving
// drags it, the release records a drag that moved.
class TBackdropTool : public TTool {
public:
    explicit TBackdropTool(TBackdropCommands& commands) : FCommands(commands) {}
    bool pointerPressed(TEditorCore& core, const TPointerEvent& event) override;
    bool dragging() const override { return FCommands.isDragging(); }
    void pointerMoved(TEditorCore& core, const TPointerEvent& event) override;
    void pointerReleased(TEditorCore& core, const TPointerEvent& event, bool moved) override;

private:
    TBackdropCommands& FCommands;
    TPointF FPressedAt;  // model point of the press
};

// The file name after the last "/" or "\": stored projects may come from
// either kind of system.
QString bareFileName(const QString& path);
