// The options file, edited by hand.
#include "fuzz_support.h"

#include "core/errors.h"
#include "core/ini_file.h"
#include "io/vek_options.h"

// libFuzzer calls this once before the first input, so the application exists before any options
// are read.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        // Fresh objects for each input keep one run's options from reaching the next.
        IniFile ini = IniFile::fromText(fuzz::textOf(data, size));
        TVek_Options options;
        const TOptionsFileReadControls controls = readOptions(ini, options, TOptionsFileReadControls{});
        (void)controls;
        (void)ini.toText();
    } catch (const UserError&) {
    }
    return 0;
}
