#pragma once

// The running main window over the project benchmarks' drawing, opened from
// the command line the way a user opens a file, with a quiet data folder:
// what the benchmarks of the window share. They send mouse events to the
// canvas widget and let the events they post run.

#include "project_drawing.h"
#include "quiet_editor.h"
#include "window_data_folder.h"

#include "io/project_file.h"
#include "mainwindow/canvas_controller.h"
#include "mainwindow/main_window.h"
#include "model/shape_list.h"
#include "tools/editor_core.h"
#include "widgets/canvas_widget.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QSize>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The drawing of the window benchmarks saved in a folder: that many random
// shapes, then the extra ones. Returns its file.
inline QString saveWindowDrawing(const QString& folder, int shapes, const std::vector<TVek_Path>& extra = {}) {
    const QString path = QDir(folder).filePath(QStringLiteral("big.vekc"));
    TShapeList doc;
    TRandomGenerator rnd(2024);
    for (int i = 0; i < shapes; ++i)
        doc.add(benchdrawing::randomShape(rnd, i + 1), 0);
    for (const TVek_Path& shape : extra)
        doc.add(shape, 0);
    doc.clearPrintPagesInfo();
    saveProject(path, doc, {});
    return path;
}

// The start of the line nearest a model point; none without lines.
inline std::optional<TPointF> lineEndNear(const TShapeList& doc, TPointF centre) {
    std::optional<TPointF> best;
    for (int i = 0; i < doc.count(); ++i) {
        const TVek_Path& s = doc.at(i);
        if (s.ShapeType() != shape_kind::Line)
            continue;
        const TPointF p = s.StartPt();
        if (!best || std::hypot(p.x - centre.x, p.y - centre.y) < std::hypot(best->x - centre.x, best->y - centre.y))
            best = p;
    }
    return best;
}

struct BenchWindow {
    // A drawing of that many random shapes saved and opened in a window of
    // that size, shown.
    BenchWindow(int shapes, QSize size) : size(shapes) {
        useQuietDataFolder(dir.path());
        const QString path = saveWindowDrawing(dir.path(), shapes);

        // The program's own start-up services.
        window.reset(new TfrmTesvano(prompts, {}, QStringList{path}));
        window->resize(size);
        window->show();
        QApplication::processEvents();
        canvas = &window->canvasController().canvas();
    }

    // The 1 m sheet in the canvas with room millimetres around it on the
    // top and left, the whole sheet plus margin millimetres in view.
    void showSheet(float span, float room) {
        TViewTransform view;
        const float scale = float(qMin(canvas->width(), canvas->height())) / span;
        view.FScale = {scale, scale};
        view.FOffset = {10 + room * scale, 10 + room * scale};
        canvas->setView(view);
        settle();
        // Opening drops the odd duplicate the random drawing holds.
        count = window->editorCore().document().count();
        if (count < size * 99 / 100 && problem.empty())
            problem = "the drawing did not open";
    }

    QPointF at(TPointF model) const {
        const TPointF s = canvas->view().realToScreen(model);
        return {s.x, s.y};
    }
    void send(QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, pos, canvas->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    }
    // Whatever the events posted (the canvas, ruler strips, labels) runs.
    static void settle() { QApplication::processEvents(); }

    QTemporaryDir dir;
    QuietPrompts prompts;
    std::unique_ptr<TfrmTesvano> window;
    TCanvasWidget* canvas = nullptr;
    std::string problem;  // empty when the window is ready
    int size = 0;         // shapes asked for
    int count = 0;        // shapes opened
};
