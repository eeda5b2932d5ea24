#pragma once

#include "zan/futures/observable.h"

#include <QFuture>

#include <functional>
#include <memory>
#include <utility>

namespace Zan {

// Continues a future of Arg with fn, which takes the argument and starts the computation whose future
// (of Result) becomes the output. Cancelling the output cancels that computation once started, and keeps
// fn from being called when the cancellation is seen first. A functor makes one chain; its copies and the
// chain's continuations share one State, released when the chain's last continuation has run.
template <typename Result, typename Arg, typename Fn = std::function<QFuture<Result>(Arg &&)>>
class FutureFunctor
{
public:
    struct State
    {
        QFuture<Result> inner; // a default future is finished and cancelled
        bool started = false;
        bool cancelled = false;
    };

    explicit FutureFunctor(Fn fn) : m_fn(std::move(fn)), m_state(std::make_shared<State>()) {}

    QFuture<Result> operator()(const QFuture<Arg> &input) const
    {
        std::shared_ptr<State> state = m_state;
        QFuture<Result> output = AsyncFuture::observe(input)
                                     .attach([input, fn = m_fn, state]() mutable {
                                         state->started = true;
                                         if (!state->cancelled)
                                             state->inner = fn(AsyncFuture::Private::readResult(input));
                                         return state->inner;
                                     })
                                     .future();
        AsyncFuture::observe(output).attach([] {},
                                            [state] {
                                                state->cancelled = true;
                                                state->inner.cancel();
                                            });
        return output;
    }

private:
    Fn m_fn;
    std::shared_ptr<State> m_state;
};

} // namespace Zan
