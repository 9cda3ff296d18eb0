#pragma once

// The running state of the main window, grouped by role. Every command of
// the program reads and writes these through the window; nothing here
// paints or asks the user.
//
// Members whose types belong to parts of the program that are not in this
// tree yet are held as pointers to forward-declared classes and marked
// "Placeholder"; they stay null until the owning part lands and the window
// creates them in its start-up sequence.

#include "canvas/colour_scheme.h"
#include "tools/editor_state.h"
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
class QAbstractButton;
class QWidget;
class TNumberBox;

class TVek_Path;             // a shape (for temporary shapes that never enter the document)
class TIntersections;        // Placeholder: the stitching tool's intersection list
class TBackdrop;             // a tracing image
class TVertexNetwork;        // Placeholder: route network of a stitching run
class TGeomTangentScene;     // Placeholder: tangent constructions
class TGeomTangentScene3;    // Placeholder
class TVek_CatalogDict;      // Placeholder: the leather catalog
class TRepositoryTreeItem;   // Placeholder: the parts repository tree
class TMultiLang;            // the translation tables
struct TEdgeDraggingInfo;    // Placeholder: a grabbed handle of edge dragging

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
};

struct TLibraryState {
    QString FRepositoryPath;
    QStringList FSystemRepositoryFiles;  // files unpacked from the built-in parts archive
    QString FCatalogPath;
    QList<std::shared_ptr<TVek_Path>> FPartRepository;        // template shapes of the repository
    std::shared_ptr<TRepositoryTreeItem> FRootRepositoryTreeItem;  // Placeholder
    std::shared_ptr<TVek_CatalogDict> FCatalogDict;                // Placeholder
};

struct TViewState {
    TPointF FPrevScale;                 // scale for which the grid step was last chosen
    TPointF FScale{10.0f, 10.0f};       // pixels per millimetre
    TPointF FOffset;                    // canvas position of the model origin
    float FGridTick = 0.0f;
    bool FShowGrid = true;
    bool FIsBlackBackgroundMode = true;
    TColourScheme FScheme;              // colours and stroke definitions of the current background
    bool FShowDblClickLilneTypeChangeWarning = false;
    TPointF FOriginalOffset;            // offset when a canvas drag began
    TPointF FRulerRealSt;               // start of the measuring tape
    bool FShowRuler = false;
    bool FRulerFixed = false;
    bool FShow_intersections = false;
    bool FShowPathDirec = false;
    bool FShowDimensionShapes = true;
    bool FShowPrintAreas = true;
    TAlphaColor FHandleColor = 0;
    TAlphaColor FColor_Drawing = 0;
    TAlphaColor FColor_Centerline = 0;
    TAlphaColor FColor_StitchingHole = 0;
    // A fit of the view asked for while the canvas had no size yet; it runs
    // once the canvas is laid out, so the scale never becomes zero.
    bool FFitViewPending = false;
};

struct TStitchingState {
    TPrickingIronGroups FPrickingIronGroups;  // the iron set, in the order of the iron tree
    bool FIsStitchTool = false;
    bool FIsInvertedStitchMode = false;
    int FStitchingCount = 0;
    TPointF FStitchRealOrigin;
    TPointF FStitchRealLastPos;
    TPrickingIronRef FSelectedPrickingIron;  // the iron new holes are punched with; may be null
    bool FSkipFirstStitch = false;
    int FSelectedNumOfBlades = 0;
    int FNextHoleCnt = 0;
    std::shared_ptr<TVertexNetwork> FVertexNetwork;        // Placeholder
    std::shared_ptr<TIntersections> FStitchIntersections;  // Placeholder
    TShapeId FLastStitch = kNoShape;
    bool FSelectNextStitchingHoleMode = false;
};

struct TTextEditingState {
    TShapeId FEditingText = kNoShape;
    TPointF FTextEditPosRp;
    std::uint16_t FLastTextEditKey = 0;
};

struct TMandalaState {
    TPointF FLastMandalaCenter;
    bool FIsMandalaMode = false;
    bool FSkipMandalaIntersections = false;
    float FLastMandalaSectionLength = 1000.0f;
    TAlphaColor FMandalaSectionColor = 0xFFFFFFFF;
    TAlphaColor FMandalaSectionColor2 = 0xFFFF0000;
    QList<float> FMandala_Circle_Guides;
    float FMandala_Circle_Factor = 1.0f;
    bool FIsMandalaCenterChangeMode = false;
};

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

struct TConstructionState {
    bool FGeomEditing = false;
    std::shared_ptr<TGeomTangentScene> FGeomTangentScene2;   // Placeholder
    std::shared_ptr<TGeomTangentScene3> FGeomTangentScene3;  // Placeholder
    QString FGeomMessage;
    bool FLayoutTG_Dragging = false;
    TPointF FLayoutTG_DragOffset;
};
