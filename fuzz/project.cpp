// The project reader: a ".vekc" file as shared between users.
#include "fuzz_support.h"

#include "core/errors.h"
#include "io/project_file.h"
#include "model/arc_to_beziers.h"
#include "model/draw_pallet.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built once, on the first input, since the system irons do not depend on the data. The
    // context holds only pointers to the irons and the palette, and being static they outlive
    // every context.
    static TPrickingIronGroups irons = [] {
        TPrickingIronGroups g;
        addSystemPrickingIrons(g, false);
        return g;
    }();
    static const TPalletList pallet;
    TProjectReadContext context;
    context.irons = &irons;
    context.pallet = &pallet;
    context.convertEllipse = [](const TVek_Path& ellipse) { return ellipseToBeziers(ellipse); };
    try {
        // Reading and writing share the try, so a UserError from either ends the input normally.
        const TProject project = readProject(fuzz::bytesOf(data, size), QStringLiteral("fuzz.vekc"), context);
        // What was read can be written again.
        (void)projectFileBytes(project.document, project.backdrops);
    } catch (const UserError&) {
    }
    return 0;
}
