#pragma once

#include <QString>

namespace i18n {

// The current language (setCurrent) as the language tag files name it by:
// "pt-BR" for the program's "pb", "hy" for its "am", "zh-CN" for its
// "zh-cn"; "en" before any is set.
QString languageTag();

}  // namespace i18n
