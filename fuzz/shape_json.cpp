// One shape's JSON object, as projects, clipboard files and parts hold them.
#include "fuzz_support.h"

#include "core/errors.h"
#include "core/json_read.h"
#include "model/vek_path_json.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The irons are built on the first input and kept for the whole run.
    static TPrickingIronGroups irons = [] {
        TPrickingIronGroups g;
        addSystemPrickingIrons(g, false);
        return g;
    }();
    try {
        const QJsonObject jo = jsonread::parseObject(fuzz::bytesOf(data, size));
        // The resolver and the shape are made anew for each input, so only the irons are shared
        // between runs; the resolver refers to them while loadJson looks up the shape's iron.
        TPrickingIronResolver resolver(irons);
        TVek_Path shape(-1, 0xFF000000, 1.0f, TStrokeDash::Solid, -1);
        loadJson(shape, jo, resolver);
        (void)toJson(shape);
    } catch (const UserError&) {
    }
    return 0;
}
