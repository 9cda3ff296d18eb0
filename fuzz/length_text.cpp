// Lengths as text: numbers read from files and boxes, written in every unit.
#include "fuzz_support.h"

#include "core/errors.h"
#include "core/length_format.h"
#include "core/number_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const double value = numfmt::parse(fuzz::textOf(data, size));
        TLengthFormatSettings settings;
        for (TUnitMode unit : {TUnitMode::umMM, TUnitMode::umIN})
            for (TInchDisplayMode mode : {TInchDisplayMode::idmHybrid, TInchDisplayMode::idmDecimal,
                                          TInchDisplayMode::idmFraction}) {
                settings.UnitMode = unit;
                settings.InchDisplayMode = mode;
                (void)formatLength(value, settings, true, false);
            }
        (void)switchedToInch(value);
        (void)switchedToMm(value);
        // What the formatter writes reads back.
        (void)numfmt::parse(numfmt::general(value));
    } catch (const UserError&) {
    }
    return 0;
}
