// Path text: the stored outline of every shape, and SVG path syntax.
#include "fuzz_support.h"

#include "core/errors.h"
#include "geometry/path_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        TPathData path = TPathData::fromText(fuzz::textOf(data, size));
        const QString written = path.toText();
        // The written form reads back.
        (void)TPathData::fromText(written);
        (void)path.bounds();
        path.flatten(0.5f);
    } catch (const UserError&) {
    }
    return 0;
}
