// The letter-stamp font-set file of the data folder, or one the user
// imports. The sets read are written again, which must read back to the same
// bytes, and each set counts the stamps of a text of its own letters as the
// simulator does.
#include "fuzz_support.h"

#include "core/errors.h"
#include "generators/letter_stamp.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString folder = fuzz::folderWith(QString::fromLatin1(kFontSetFileName), fuzz::bytesOf(data, size));
    TFontSetFileContent content;
    try {
        content = loadFontSetFile(fontSetFilePath(folder));
    } catch (const UserError&) {
        fuzz::require(false, "reading reports a fault as its error, never by throwing");
    }
    for (TLS_FontSet& set : content.sets) {
        QString text;
        for (const TLetterStamp& stamp : set.FLetterStamps) {
            text += stamp.FLetter;
            if (text.size() > 64) {
                text += QLatin1Char('\n');
                break;
            }
        }
        (void)calcStampUsage(set, text + QStringLiteral("\nA B\r\n"), content.letterHeight, content.gap);
    }
    TLS_FontSets merged;
    addNewFontSets(merged, content.sets);
    fuzz::require(merged.size() == content.sets.size(), "the sets read carry names of their own");

    const QByteArray written = fontSetFileBytes(content.letterHeight, content.gap, content.sets);
    const TFontSetFileContent reread = readFontSetFile(written);
    fuzz::require(reread.read && reread.error.isEmpty(), "the file written reads without a fault");
    fuzz::require(fontSetFileBytes(reread.letterHeight, reread.gap, reread.sets) == written,
                  "the file written reads back to the same sets");
    return 0;
}
