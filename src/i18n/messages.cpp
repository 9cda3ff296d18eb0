#include "i18n/messages.h"

#include "i18n/multi_lang.h"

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

}  // namespace i18n
