/*
 * Brings the shapes of an SVG file into the document. The file is read into shapes that take their
 * identifiers from a copied counter, the user settles the width, the shapes are scaled while they
 * are still outside the document, and one change then adds them and takes over the counter. The
 * questions come before that change is opened, so leaving at one of them has nothing to undo.
 * Reading and adding go through the caller's long work where there is one. The counts of skipped
 * content travel beside the shapes and end up in one message.
 */
#include "tools/import_commands.h"

#include "core/errors.h"
#include "i18n/error_messages.h"
#include "i18n/language_tag.h"
#include "i18n/messages.h"
#include "model/groups.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/prompts.h"
#include "tools/selection_commands.h"
#include "tools/transform_commands.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// The shortest text that reads back as the same single value.
QString shortestText(float value) {
    // to_chars writes no terminating zero, so the length is taken from the end pointer. If it
    // failed, the length is 0 and the text is empty.
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, ec == std::errc() ? end - buffer : 0);
}

// The one message after an import naming what it left out, and that it
// brought in nothing when so; empty when there is nothing to say. One of a
// kind has a line of its own, as its number does not fit every language's
// plural.
QString leftOutMessage(const TSvgLeftOut& out, bool nothing) {
    QStringList lines;
    if (nothing)
        lines << i18n::text(QStringLiteral("SvgImportedNothing"));
    // A count of 0 adds no line. With nothing set and two markers left out, the message has two
    // lines: that nothing came in, and the plural marker line with 2 in it.
    const auto add = [&lines](int count, const char* one, const char* many) {
        if (count == 1)
            lines << i18n::text(QLatin1String(one));
        else if (count > 1)
            lines << i18n::text(QLatin1String(many)).arg(count);
    };
    add(out.textsOnPaths, "SvgTextOnPathLeftOut", "SvgTextsOnPathsLeftOut");
    add(out.textsInSpans, "SvgTextInSpansLeftOut", "SvgTextsInSpansLeftOut");
    add(out.markers, "SvgMarkerLeftOut", "SvgMarkersLeftOut");
    add(out.brokenReferences, "SvgBrokenUseLeftOut", "SvgBrokenUsesLeftOut");
    add(out.longTexts, "SvgLongTextLeftOut", "SvgLongTextsLeftOut");
    add(out.hiddenByDisplay, "SvgHiddenElementLeftOut", "SvgHiddenLeftOut");
    add(out.hiddenByVisibility, "SvgInvisibleElementLeftOut", "SvgInvisibleLeftOut");
    add(out.flowedTexts, "SvgFlowedTextLeftOut", "SvgFlowedTextsLeftOut");
    add(out.transparent, "SvgTransparentElementLeftOut", "SvgTransparentLeftOut");
    add(out.unpainted, "SvgUnpaintedElementLeftOut", "SvgUnpaintedLeftOut");
    add(out.notChosen, "SvgNotChosenElementLeftOut", "SvgNotChosenLeftOut");
    return lines.join(QLatin1Char('\n'));
}

// Runs a step through the window's long work where there is one.
void longStep(TImportLongWork* work, const QString& label, TFunctionRef<void(TProgressReport&)> step) {
    // The steps capture the caller's locals by reference, and their results are used right after
    // this call, so run has to finish the step before it returns.
    if (work) {
        work->run(label, step);
        return;
    }
    // The step takes its progress by reference and reports without asking who listens, so it needs
    // a real object even when there is no window to show it.
    struct Unheard final : TProgressReport {
        void report(double) override {}
    } unheard;
    step(unheard);
}

}  // namespace

// Each kind is rebuilt from its own scaled points. An ellipse gets its centre moved and its two
// sides multiplied: 30 by 20 with s = 0.5 becomes 15 by 10. Free outlines and texts have their
// path data scaled instead. A kind not named here stays as it is.
void scaleImportedShapes(std::vector<TVek_Path>& shapes, float s) {
    if (shapes.empty())
        return;
    // The centre is fixed before the loop, as the shapes change during it. One centre for all of
    // them keeps their places relative to each other.
    TPointF centre;
    if (shapes.size() == 1 && shapes.front().ShapeType() == shape_kind::Other)
        centre = shapes.front().GetCenter();
    else
        centre = getBoundaryOfPaths(shapes).center();
    const auto sc = [&](TPointF p) { return scalePointAbout(p, centre, s, s); };
    for (TVek_Path& shape : shapes) {
        const QString& kind = shape.ShapeType();
        if (kind == shape_kind::Line) {
            shape.drawLinePath(sc(shape.StartPt()), sc(shape.EndPt()));
        } else if (kind == shape_kind::Bezier) {
            shape.drawBezierPath(sc(shape.StartPt()), sc(shape.BezierCp1()), sc(shape.BezierCp2()), sc(shape.EndPt()));
        } else if (kind == shape_kind::Ellipse) {
            shape.drawEllipsePath(sc(shape.GetCenter()), shape.Width() * s, shape.Height() * s);
        } else if (kind == shape_kind::Other || kind == shape_kind::Text) {
            scalePathDataAbout(shape, s, s, centre);
            if (kind == shape_kind::Text)
                shape.setFontSize(shape.FontSize() * s);
        }
    }
}

int importSVGIntoDocument(TEditorCore& core, const QString& fileName, bool split, TImportLongWork* work) {
    TEditorWindow& window = core.window();
    Prompts& prompts = window.prompts();

    TSvgImportOptions options;
    options.split = split;
    options.style = core.currentStyle();
    // A negative index, as a list without a selected entry may give, becomes entry 0.
    options.style.palletIndex = std::max(0, core.style().FPalletList.getSelectedPalletIndex());
    if (const std::optional<QString> family = window.textFontFamily())
        options.fontFamily = *family;
    // A switch in the file chooses by the program's language, else English.
    const QString language = i18n::languageTag();
    // The order is the order of preference, from the exact tag to its base language to English.
    // "pt-BR" gives pt-BR, pt, en; "en-GB" gives en-GB, en, without a second en.
    options.languages = QStringList{language};
    if (const qsizetype dash = language.indexOf(QLatin1Char('-')); dash > 0)
        options.languages << language.left(dash);
    if (!options.languages.contains(QStringLiteral("en")))
        options.languages << QStringLiteral("en");
    // Identifiers are taken from a copy of the counter, so an import that
    // fails or is cancelled leaves the counter as it was.
    TShapeIdCounter counter = core.ids();
    TSvgImportResult read;
    {
        TBusyCursor busy(window);
        longStep(work, i18n::text(QStringLiteral("SvgImportReading")).arg(QFileInfo(fileName).fileName()),
                 [&](TProgressReport& progress) {
                     options.progress = &progress;
                     read = importSVGFile(fileName, options, [&counter] { return counter.newShapeID(); });
                 });
    }
    for (const QString& warning : read.warnings)
        prompts.showMessage(Prompts::Kind::Warning, warning);

    std::vector<TVek_Path>& shapes = read.shapes;
    // Made while the shapes are still as read. With no shapes it holds at least the line saying
    // so, so the warning below is not blank.
    const QString leftOut = leftOutMessage(read.leftOut, shapes.empty());
    if (shapes.empty()) {
        prompts.showMessage(Prompts::Kind::Warning, leftOut);
        return 0;
    }
    // Offered and scaled by what is drawn: the control points of a curve
    // may lie far outside it.
    const float w = drawnBoundsOfShapes(shapes).width();
    // A drawing without width cannot be sized by its width: it comes in at
    // the size the file gives it.
    if (w > 0.0f) {
        // The shortest text that gives back the same value is offered, so an answer left unchanged
        // can compare equal to w below and skip the scaling.
        const QString offered = shortestText(w);
        QString answer = offered;
        float v = 0.0f;
        for (;;) {
            if (!prompts.inputText(i18n::text(QStringLiteral("asksize")), i18n::text(QStringLiteral("asksizebody")),
                                   answer))
                return 0;
            v = extractFirstFloat(answer);
            // Tested before the sign, since a NaN would fail v > 0 as well and merely ask again.
            // Zero or a negative width does ask again, with the first offer restored.
            if (!std::isfinite(v) || v > kSvgMaxCoordinateMm)
                throw UserError(i18n::text(QStringLiteral("SvgWidthLimit")).arg(kSvgMaxCoordinateMm, 0, 'f', 0));
            if (v > 0.0f)
                break;
            answer = offered;
        }
        TBusyCursor busy(window);
        // A drawing 120.5 wide that is to be 241 wide is scaled by 241 / 120.5 = 2, in height as
        // well.
        if (v != w)
            scaleImportedShapes(shapes, v / w);
    }

    {
        // Thousands of shapes take a while to meet the drawing.
        TBusyCursor busy(window);
        longStep(work, i18n::text(QStringLiteral("SvgImportAdding")), [&](TProgressReport& progress) {
            // Duplicates go before the count is taken, so they are neither added nor counted in
            // the result.
            removeIdenticalShapes(shapes);
            progress.report(0.1);
            auto change = core.change();
            // The document's counter moves on to where the copy stands, past the identifiers given
            // out while reading. Without this, later shapes could get the same ones again.
            change.ids() = counter;
            const TShapeList& doc = change.document();
            const int layer = core.layers().FActiveLayer;
            const std::size_t count = shapes.size();
            for (std::size_t i = 0; i < count; ++i) {
                // The index of the new shape is needed for both steps below: its key for the
                // selection, and its place for finding where it meets the others.
                const int index = change.add(std::move(shapes[i]), layer);
                core.selection().select(doc.keyAt(index));
                if (!core.intersections().isPaused())
                    addIntersectionsOfNewIndex(doc, change.intersections().intersections(), index);
                // Reported once in 64 shapes to keep the cost low. The loop covers the range from
                // 0.1 to 0.9: at i = 320 of 640 it reports 0.5.
                if (i % 64 == 0)
                    progress.report(0.1 + 0.8 * double(i) / double(count));
            }
            core.notify(TWindowEvent::FitView);
            change.commit();
            progress.report(1.0);
        });
    }
    if (!leftOut.isEmpty())
        prompts.showMessage(Prompts::Kind::Warning, leftOut);
    // The shapes were moved out one by one, but the vector keeps its length, so this is still the
    // number added.
    return int(shapes.size());
}

void actImportSVGExecute(TEditorCore& core, TImportLongWork* work) {
    Prompts& prompts = core.window().prompts();
    try {
        const QString fileName =
            prompts.openFileName(i18n::text(QStringLiteral("ImportSVGTitle")), QString(),
                                 i18n::text(QStringLiteral("SVGFileFilter")) + QStringLiteral(" (*.svg *.SVG)"));
        // An empty name means the dialog was cancelled; returning here keeps the selection.
        if (fileName.isEmpty())
            return;
        // The old selection is dropped first, so that afterwards the new shapes alone are
        // selected.
        core.selectionCommands().deselectAllShapes();
        const bool split = prompts.ask(Prompts::Kind::Confirmation, i18n::text(QStringLiteral("ImportSVGAsIs")),
                                       {Prompts::Answer::Yes, Prompts::Answer::No})
                           == Prompts::Answer::Yes;
        importSVGIntoDocument(core, fileName, split, work);
    } catch (const std::exception& e) {
        prompts.showError(i18n::messageOf(e));
    }
}
