#pragma once

#include <QString>

// The message of the error of type E that f raises, or "" when it raises none.
template <typename E, typename F>
QString errorMessageOf(F f) {
    try {
        f();
    } catch (const E& e) {
        return e.message();
    }
    return {};
}
