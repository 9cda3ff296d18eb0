#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// A callable passed for the length of one call: a pointer to the caller's
// callable and a trampoline, never a copy and never an allocation. Use it
// for parameters only; a TFunctionRef kept past the call it was passed to
// dangles. What is stored (a timer's work, a connection) stays std::function.
template <typename Signature>
class TFunctionRef;

template <typename R, typename... Args>
class TFunctionRef<R(Args...)> {
public:
    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, TFunctionRef> && std::is_invocable_r_v<R, F&, Args...>)
    TFunctionRef(F&& f) noexcept  // NOLINT(google-explicit-constructor): stands where a lambda is written
        : FObject(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          FCall([](void* object, Args... args) -> R {
              return std::invoke(*static_cast<std::remove_reference_t<F>*>(object), std::forward<Args>(args)...);
          }) {}

    R operator()(Args... args) const { return FCall(FObject, std::forward<Args>(args)...); }

private:
    void* FObject;
    R (*FCall)(void*, Args...);
};
