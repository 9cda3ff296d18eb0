// A tracing image's stored picture: Base64 text of a zip archive of a PNG.
// The input is taken as the archive itself (most of the reader's work) and
// as the stored text.
#include "fuzz_support.h"

#include "core/errors.h"
#include "model/backdrop.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    try {
        (void)backdropzip::decode(QString::fromLatin1(bytes.toBase64()));
    } catch (const UserError&) {
    }
    try {
        (void)backdropzip::decode(QString::fromLatin1(bytes));
    } catch (const UserError&) {
    }
    return 0;
}
