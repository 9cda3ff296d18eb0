// SVG drawings: the XML, transforms, point lists, path data and units of
// the import.
#include "fuzz_support.h"

#include "core/errors.h"
#include "geometry/glyph_layout.h"
#include "io/svg_import.h"

// Texts are laid out in a font: the application and the system's fonts are
// made ready before the first input, so that no input's time limit pays for
// them.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startApplication();
    (void)systemGlyphSource().outline(QStringLiteral("a"), QString(), 10.0f);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int last = 0;
    for (bool split : {true, false}) {
        try {
            TSvgImportOptions options;
            options.split = split;
            TSvgImportResult result = importSVGData(fuzz::bytesOf(data, size), options, [&last] { return ++last; });
            (void)getBoundaryOfPaths(result.shapes);
            removeIdenticalShapes(result.shapes);
        } catch (const UserError&) {
        }
    }
    return 0;
}
