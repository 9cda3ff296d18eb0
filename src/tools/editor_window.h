#pragma once

#include "core/geometry_types.h"
#include "core/length_format.h"
#include "io/export_progress.h"
#include "model/shape_ids.h"
#include "stitching/pitch_walk.h"
#include "tools/dimension_tool.h"
#include "tools/distance_marks.h"
#include "tools/drawing_steps.h"
#include "tools/editor_state.h"
#include "tools/notch_tool.h"
#include "tools/tool_table.h"
#include "tools/window_notice.h"

#include <QChar>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class Prompts;
class TBackdrop;

// The window's commands the keys run (tools/key_commands.cpp): the window
// runs its own action for each, as a click of its menu entry would.
enum class TWindowCommand {
    ShowHideDimensionLines,
    ShowHideStitchingSimulator,
    ShowHidePrintAreas,
    ConvertToPath,
    ConvertACopyToPath,
    SeparateTemplateIntoShapes,
    ClearAll,
    ShowHideGrid,
    ShowHideTracings,
    ShowHideBezierOffsetSupportLines,
    ShowHideScale,
    ExtendOrTrimLines,
    EditLineAngle,
    EditShapeSize,
    OpenRepository,
};
inline constexpr int kWindowCommandCount = int(TWindowCommand::OpenRepository) + 1;

// What the tools read of the window: its clock, its view and its boxes.
class TWindowView {
public:
    virtual ~TWindowView() = default;
    // The clock of history steps, saves and auto-saves.
    virtual QDateTime now() const = 0;
    // The canvas's view and grid now.
    virtual TPointerView pointerView() const = 0;
    // The memo box: what is typed there now (nothing where there is no box).
    virtual std::optional<QString> typedMemo() const = 0;
    // The font the text box writes in (nothing where there is no font list).
    virtual std::optional<QString> textFontFamily() const = 0;
    // The text shape under edit in the text box (kNoShape: none).
    virtual TShapeId editingText() const = 0;
    // A text or number box has the keyboard focus: what types there is its own.
    virtual bool entryHasFocus() const = 0;
};

// What the tools ask the window to do, where the answer matters or the
// work cannot wait for the end of a change.
class TWindowRequests {
public:
    virtual ~TWindowRequests() = default;
    // Everything that asks the user.
    virtual Prompts& prompts() = 0;
    // The wait cursor on (true) and off again (false), in pairs; at once,
    // inside a change too.
    virtual void setBusyCursor(bool busy) = 0;
    // The text tool's click on no shape: a new text starts at the pointer in
    // the window's text box. False where there is none.
    virtual bool beginTextAtPointer() = 0;
    // Esc while the text box has the focus: a text under edit gets its own
    // text back and the box lets go of the focus; true when it had it.
    virtual bool leaveTextBox() = 0;
    // The tool's button pressed and the switch run, as by a click of the
    // button when byButton; false where there are no buttons (the core then
    // switches alone).
    virtual bool pressToolButton(TToolKind kind, bool byButton) = 0;
    // The select tool pressed, with the home page when asked; false where
    // there are no buttons.
    virtual bool pressSelectTool(bool showHomeTab) = 0;
    // The window's command run as its menu entry runs it.
    virtual void run(TWindowCommand command) = 0;
    // A read asks for the picture of a tracing image stored without one.
    virtual std::shared_ptr<TBackdrop> loadBackdropImage(const QString& projectFile, const QString& storedPath) = 0;
};

// What the core tells the window, one way (tools/window_notice.h). Only the
// core sends notices (TEditorCore::notify): it holds them while a change is
// open.
class TWindowNotices {
public:
    virtual ~TWindowNotices() = default;
    virtual void notify(const TWindowNotice& notice) = 0;
};

// The window as the editor core sees it: the three interfaces above. The
// main window implements it (mainwindow/window_link.h); tests use one fake
// (tests/support/fake_editor_window.h).
class TEditorWindow : public TWindowView, public TWindowRequests, public TWindowNotices {
private:
    // Notices go through the core, which holds them while a change is open.
    friend class TEditorCore;
    using TWindowNotices::notify;
};

// The busy cursor for the lifetime of a long step, restored on every way out.
class TBusyCursor {
public:
    explicit TBusyCursor(TEditorWindow& window) : FWindow(window) { FWindow.setBusyCursor(true); }
    ~TBusyCursor() { FWindow.setBusyCursor(false); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    TEditorWindow& FWindow;
};
