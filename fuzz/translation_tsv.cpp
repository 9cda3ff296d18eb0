// A translation file imported through the language menu.
#include "fuzz_support.h"

#include "core/errors.h"
#include "i18n/multi_lang.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // importTSV takes a path rather than bytes, so the input goes through a real file, replaced at
    // each run.
    const QString folder = fuzz::folderWith(QStringLiteral("translation.tsv"), fuzz::bytesOf(data, size));
    try {
        TMultiLang languages = TMultiLang::empty();
        languages.importTSV(folder + QStringLiteral("/translation.tsv"));
        // Looks up one fixed key in each language the table holds after the import, so reading
        // entries is exercised too.
        for (const QString& id : languages.languageIds())
            (void)languages.getTranslation(id, QStringLiteral("NotVekCFile"));
    } catch (const UserError&) {
    }
    return 0;
}
