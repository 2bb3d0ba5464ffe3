// Callables posted to run loops and queues.
//
// OnceClosure is move-only and may hold move-only captures; it is called at most once.
// bindWeak() wraps a callable so that it runs only while a weak receiver is still alive: the
// one mechanism behind timers, observers and completions bound to an object that may go.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace base {

template <class Signature>
class UniqueFunction;

template <class R, class... Args>
class UniqueFunction<R(Args...)> {
public:
    UniqueFunction() = default;
    UniqueFunction(std::nullptr_t) {}
    template <class F,
              class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, UniqueFunction> &&
                                       std::is_invocable_r_v<R, std::decay_t<F>&, Args...>>>
    UniqueFunction(F&& f) : impl_(std::make_unique<Impl<std::decay_t<F>>>(std::forward<F>(f))) {}

    UniqueFunction(UniqueFunction&&) noexcept = default;
    UniqueFunction& operator=(UniqueFunction&&) noexcept = default;
    UniqueFunction(const UniqueFunction&) = delete;
    UniqueFunction& operator=(const UniqueFunction&) = delete;

    explicit operator bool() const { return impl_ != nullptr; }
    R operator()(Args... args) { return impl_->call(std::forward<Args>(args)...); }

private:
    struct Base {
        virtual ~Base() = default;
        virtual R call(Args... args) = 0;
    };
    template <class F>
    struct Impl final : Base {
        explicit Impl(F&& f) : fn(std::move(f)) {}
        explicit Impl(const F& f) : fn(f) {}
        R call(Args... args) override { return fn(std::forward<Args>(args)...); }
        F fn;
    };
    std::unique_ptr<Base> impl_;
};

using OnceClosure = UniqueFunction<void()>;

// A receiver that a pending call is bound to: the call is dropped once it has gone.
using Receiver = std::weak_ptr<const void>;

// Returns a callable that calls f(T&, args...) while `weak` is alive and does nothing after.
template <class T, class F>
auto bindWeak(std::weak_ptr<T> weak, F f) {
    return [weak = std::move(weak), f = std::move(f)](auto&&... args) mutable {
        if (auto strong = weak.lock())
            f(*strong, std::forward<decltype(args)>(args)...);
    };
}

}  // namespace base
