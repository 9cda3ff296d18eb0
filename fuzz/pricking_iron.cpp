// The pricking-iron file of the data folder, possibly edited by hand.
#include "fuzz_support.h"

#include "core/errors.h"
#include "model/pricking_iron_group.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // folderWith deletes the previous input's file first, so each run loads only its own bytes.
    const QString folder = fuzz::folderWith(kPrickingIronFileName, fuzz::bytesOf(data, size));
    try {
        // Starts empty for each input; writing shares the try, so a UserError from either step
        // ends the input normally.
        TPrickingIronGroups groups;
        (void)loadPrickingIronGroups(groups, folder);
        (void)prickingIronFileBytes(groups);
    } catch (const UserError&) {
    }
    return 0;
}
