#pragma once

// The running state of the main window, grouped by role. Every command of
// the program reads and writes these through the window; nothing here
// paints or asks the user.
// The state that commands and tools change lives in the editor core
// (tools/editor_state.h). A part of the program adds its state with the
// feature that uses it.

#include "canvas/colour_scheme.h"
#include "tools/editor_state.h"
#include "tools/text_tool.h"
#include "io/clipboard.h"
#include "model/draw_pallet.h"
#include "core/geometry_types.h"
#include "model/groups.h"
#include "model/intersection_upkeep.h"
#include "model/pricking_iron_group.h"
#include "io/project_file.h"
#include "model/shape_ids.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "model/stroke_dash.h"
#include "io/vek_options.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QObject;
class QWidget;
class TNumberBox;

class TVek_Path;             // a shape (for temporary shapes that never enter the document)
class TBackdrop;             // a tracing image
class TMultiLang;            // the translation tables
class TVek_CatalogDict;      // the leather catalog

// Colours and widths of rulers, selection frames, dots and offset previews:
// the background colour scheme's own record (FView.FScheme.FStrokeDefs is
// the one source).
using TStrokeDefs = TSchemeStrokeDefs;

struct TServicesState {
    QElapsedTimer FStopwatch;  // monotonic clock of the window; times the action debounce
    TVek_Options FOptions;
    QString FRandomStr;        // per-run tag naming this run's auto-save file
    QString FAppDataPath;      // per-user data folder
    QString FLangID;           // current user-interface language
    std::shared_ptr<TMultiLang> FMultiLang;      // the translation tables
    QHash<QObject*, QString> FMmInchDict;        // texts before "mm" became "in"
    QList<TNumberBox*> FNBList;                   // the length number boxes, once listed
    bool FDoneOnce = false;                       // the first-idle step has run
    QString FBusyMessage;                         // painted while catalogs download
    std::shared_ptr<TVek_CatalogDict> FCatalogDict;  // the leather catalog, read at start-up
    QString FCatalogPath;                         // its folder: FAppDataPath/catalogs
};

struct TViewState {
    bool FShowGrid = true;
    float FGridTick = 0.0f;             // the grid step last painted, mm; 0 until the first paint
    bool FIsBlackBackgroundMode = true;
    TColourScheme FScheme;              // colours and stroke definitions of the current background
    bool FShowDblClickLilneTypeChangeWarning = false;
    TPointF FOriginalOffset;            // offset when a canvas drag began
    TPointF FRulerRealSt;               // start of the measuring tape
    bool FShowRuler = false;
    bool FRulerFixed = false;
    bool FShowPathDirec = false;
    bool FShowDimensionShapes = true;
    bool FShowPrintAreas = true;
    // A fit of the view asked for while the canvas had no size yet; it runs
    // once the canvas is laid out, so the scale never becomes zero.
    bool FFitViewPending = false;
};

struct TStitchingState {
    TPrickingIronGroups FPrickingIronGroups;  // the iron set, in the order of the iron tree
};

// The text under edit (tools/text_tool.h).
struct TTextEditingState : TTextEditing {};


// The print preview's page geometry as its last run left it; the canvas's
// print-area frames are computed from it with the document's page offsets.
struct TPrintPageGeometry {
    float FDPI = 0.0f;             // preview pixels per inch; 0 before any page setup
    TRectF FBoundary;              // the preview boundary, mm
    TPointF FPrintAreaSize;        // printable area of one page, preview pixels
    bool FLandscape = true;        // the printer's page is wider than high
    bool FTilePrint = false;       // tiled printing: overlap marks at the page corners
    float FTileOverlapLen = 10.0f; // overlap of neighbouring tiles, mm
};

struct TPrintingState {
    bool FIsPrinting = false;
    bool FIsPrintPreviewing = false;
    float FPrintLineFactor = 1.0f;
    bool FIsPrintAreaAvailable = false;
    TPrintPageGeometry FPageGeometry;
};

// The window's own running state, read only: for its parts and for tests.
struct TWindowStateView {
    const TServicesState& services;
    const TViewState& view;
    const TStitchingState& stitching;
    const TTextEditingState& text;
    const TPrintingState& printing;
};
