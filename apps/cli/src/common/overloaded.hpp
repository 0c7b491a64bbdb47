#pragma once
// One visitor for std::visit made of several lambdas.

namespace corvalite {

/// Calls whichever of the given callables takes the variant's alternative.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace corvalite
