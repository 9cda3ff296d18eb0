// Arithmetic typed into number boxes.
#include "fuzz_support.h"

#include "core/errors.h"
#include "core/expression_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = fuzz::textOf(data, size);
    for (QChar separator : {QLatin1Char('.'), QLatin1Char(',')}) {
        // The try sits inside the loop, so a text refused with the point is still parsed with the
        // comma. A throw from the first parse skips the second.
        try {
            const TExpressionParser parser(separator, 4);
            (void)parser.ParseExpressionToFloat(text);
            (void)parser.ParseExpressionToString(text);
        } catch (const UserError&) {
        }
    }
    return 0;
}
