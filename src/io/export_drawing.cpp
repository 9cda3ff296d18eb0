/*
 * Turns a plan of what to export into an SVG or DXF file, streamed through an atomic writer, and
 * gives the plan's own count back to the caller.
 */
#include "io/export_drawing.h"

#include "core/atomic_file.h"
#include "core/errors.h"
#include "io/dxf_export.h"
#include "io/export_progress.h"
#include "io/svg_export.h"

#include <QDir>

int exportAsSVGorDXF(const TShapeList& document, const TPalletList& palette, const TExportOptions& options,
                     const QString& fileName, bool countOnly, const QString& format,
                     TProgressReport* progress) {
    const TExportPlan plan = planExport(document, palette, options);
    if (!countOnly && plan.count > 0)
        writeExportFile(plan, options, fileName, format, progress);
    return plan.count;
}

void writeExportFile(const TExportPlan& plan, const TExportOptions& options, const QString& fileName,
                     const QString& format, TProgressReport* progress) {
    try {
        // The text goes to the file as it is made; a shape that cannot be
        // written abandons the file before it replaces anything.
        writeFileAtomicallyInPieces(fileName, [&](const FilePieceWriter& write) {
            if (format == QLatin1String("SVG"))
                writeSvgDocument(plan, options, write, progress);
            else
                writeDxfDocument(plan, options, write, progress);
        });
        // Reported only after the atomic write has returned, so a write that throws never reaches
        // 1.0 here.
        if (progress)
            progress->report(1.0);
    } catch (const FormatError& e) {
        // The writers' errors do not pass through with the file's name, so it is added here. Both
        // texts go in with one arg call: a "%2" inside a file name stays as it is.
        throw FileError(QStringLiteral("Cannot write the file \"%1\": %2")
                            .arg(QDir::toNativeSeparators(fileName), e.message()));
    }
}
