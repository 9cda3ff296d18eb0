// The clipboard file another window wrote into the data folder.
#include "fuzz_support.h"

#include "core/errors.h"
#include "io/clipboard.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first call and kept for later ones, so the system irons are not set up again
    // for each input.
    static TPrickingIronGroups irons = [] {
        TPrickingIronGroups g;
        addSystemPrickingIrons(g, false);
        return g;
    }();
    const QString folder = fuzz::folderWith(kCopiedShapesFileName, fuzz::bytesOf(data, size));
    // A UserError is a normal refusal of a bad file; other exceptions leave the function and end
    // the run.
    try {
        TCopyBuffer buffer;
        TPrickingIronResolver resolver(irons);
        loadCopyBufferFile(buffer, folder, resolver, TShapeStyle{});
        (void)copyBufferFileBytes(buffer);
    } catch (const UserError&) {
    }
    return 0;
}
