/*
 * Turns message keys and caught exceptions into the text a user reads. One process-wide pair of
 * store pointer and language code feeds the lookups; setCurrent replaces it, and when the store is
 * null or yields nothing, a built-in table answers in English. The exception functions choose a
 * key by the error's type, or take a UserError's own message, so they work before any store is
 * set.
 */
#include "i18n/messages.h"
#include "i18n/error_messages.h"
#include "i18n/language_tag.h"

#include "i18n/multi_lang.h"

#include "core/atomic_file.h"

#include <QDir>

#include <new>
#include <utility>

namespace i18n {
namespace {

struct Current {
    const TMultiLang* store = nullptr;
    QString langId;
};

Current& current() {
    static Current value;
    return value;
}

// Loaded on the first lookup that the current store cannot answer, then kept until the program
// ends.
const TMultiLang& builtInTable() {
    static const TMultiLang table;
    return table;
}

}  // namespace

void setCurrent(const TMultiLang* store, const QString& langId) {
    current() = Current{store, langId};
}

QString text(const QString& key) {
    const Current& now = current();
    if (now.store) {
        QString phrase = now.store->getTranslation(now.langId, key);
        if (!phrase.isEmpty())
            return phrase;
    }
    return builtInTable().getTranslation(QStringLiteral("en"), key);
}

QString languageTag() {
    const QString& id = current().langId;
    if (id.isEmpty())
        return QStringLiteral("en");
    // The program's codes are its own where they are not the tags.
    static const std::pair<const char*, const char*> own[] = {
        {"pb", "pt-BR"}, {"am", "hy"}, {"zh-cn", "zh-CN"}};
    for (const auto& [code, tag] : own)
        if (id == QLatin1String(code))
            return QString::fromLatin1(tag);
    return id;
}

QString captionName(const QString& caption) {
    QString name;
    name.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            // A doubled mark yields one "&" and skips its partner, a single one is dropped: "&Cut
            // && Paste:" ends as "Cut & Paste".
            if (i + 1 < caption.size() && caption[i + 1] == u'&')
                name.append(caption[++i]);
            continue;
        }
        name.append(caption[i]);
    }
    name = name.trimmed();
    // ASCII, full-width and Armenian colons.
    if (name.endsWith(u':') || name.endsWith(u'\uFF1A') || name.endsWith(u'\u055D'))
        name.chop(1);
    return name.trimmed();
}

QString sizeText(qint64 bytes) {
    constexpr qint64 kMiB = qint64(1) << 20;
    // Megabytes round to the nearest, so 1,572,864 bytes give "2 MB"; smaller sizes round up to
    // whole kilobytes, so a single byte gives "1 KB" and not 0.
    if (bytes >= kMiB)
        return QStringLiteral("%1 MB").arg((bytes + kMiB / 2) / kMiB);
    return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
}

QString messageOf(const std::exception& error) {
    // The three-argument arg fills its places in one pass, so a "%2" inside the path is not taken
    // for a place.
    if (const auto* large = dynamic_cast<const FileTooLargeError*>(&error))
        return text(QStringLiteral("FileTooLarge"))
            .arg(QDir::toNativeSeparators(large->path()), sizeText(large->bytes()), sizeText(large->limit()));
    if (const auto* changed = dynamic_cast<const FileChangedError*>(&error))
        return text(QStringLiteral("FileChangedWhileRead")).arg(QDir::toNativeSeparators(changed->path()));
    if (const auto* user = dynamic_cast<const UserError*>(&error))
        return user->message();
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return text(QStringLiteral("OutOfMemory"));
    return text(QStringLiteral("UnexpectedError"));
}

QString messageOfCurrentException() {
    try {
        // Rethrows to recover the type; with no exception being handled this would end in
        // std::terminate.
        throw;
    } catch (const std::exception& e) {
        return messageOf(e);
    } catch (...) {
        return text(QStringLiteral("UnexpectedError"));
    }
}

}  // namespace i18n
