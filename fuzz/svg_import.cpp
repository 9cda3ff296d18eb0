// SVG drawings: the XML, transforms, point lists, path data and units of
// the import.
#include "fuzz_support.h"

#include "core/errors.h"
#include "io/svg_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::startApplication();  // texts are laid out in a font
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
