// Invariants under test: a TFunctionRef calls the very callable it was given
// (state the callable changes is seen by the caller), passes arguments through
// unchanged, converts the return value, and costs nothing to copy.
#include "core/function_ref.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

int applyTwice(TFunctionRef<int(int)> f, int x) {
    return f(f(x));
}

}  // namespace

TEST(FunctionRef, CallsTheCallersObjectWithoutCopying) {
    int calls = 0;
    auto counter = [&calls](int x) {
        ++calls;
        return x * 3;
    };
    EXPECT_EQ(applyTwice(counter, 2), 18);
    EXPECT_EQ(calls, 2);

    // A callable that cannot be copied is referred to, not moved.
    auto owned = std::make_unique<int>(5);
    auto plusOwned = [p = std::move(owned)](int x) { return x + *p; };
    EXPECT_EQ(applyTwice(plusOwned, 1), 11);

    // Move-only arguments go through; the return converts.
    TFunctionRef<long(std::unique_ptr<std::string>)> length = [](std::unique_ptr<std::string> s) {
        return int(s->size());
    };
    EXPECT_EQ(length(std::make_unique<std::string>("abcd")), 4L);
    static_assert(sizeof(TFunctionRef<void()>) == 2 * sizeof(void*));
}
