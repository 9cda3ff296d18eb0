/*
 * Judges a key's firing by the time its previous call stored.
 */
#include "mainwindow/action_debounce.h"

bool TActionDebounce::isRepeatedWithin(const QString& key, std::int64_t intervalMs, std::int64_t nowMs) {
    const auto it = FStopwatchDict.find(key);
    if (it == FStopwatchDict.end()) {
        FStopwatchDict.insert(key, nowMs);
        return false;
    }
    // Read before the overwrite below; with an interval of 400, a gap of 399 repeats, 400 does
    // not.
    const bool repeated = nowMs - it.value() < intervalMs;
    it.value() = nowMs;
    return repeated;
}
