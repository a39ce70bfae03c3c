// The totals follow IEEE 754 with no test of their own: an infinity or NaN
// argument, or an overflow, is stored and returned like any other double and
// stays until the matching reset. Each call returns the value it stored.
#include "functions/running_totals.h"

#include <atomic>

// Start at 0.0 and 1.0 when the library is loaded. Every update is one
// atomic read-change-write, so calls on several threads lose nothing.
std::atomic<double> gRunningSum{0.0};
std::atomic<double> gRunningProduct{1.0};

namespace {

// Replaces total with combine(x, total) by compare-and-swap, so that an
// overlapping call on another thread is never overwritten; returns the value
// stored.
template <double (*combine)(double, double)>
double Update(std::atomic<double>& total, double x) {
  double current = total.load(std::memory_order_relaxed);
  double next;
  do {
    next = combine(x, current);
  } while (!total.compare_exchange_weak(current, next, std::memory_order_relaxed));
  return next;
}

double Add(double x, double total) { return x + total; }
double Multiply(double x, double total) { return x * total; }

}  // namespace

template <class Host>
void SumFunction(typename Host::Context* context, int, typename Host::Value** argv) {
  const double x = Host::value_double(argv[0]);
  Host::result_double(context, Update<Add>(gRunningSum, x));
}

template <class Host>
void ProductFunction(typename Host::Context* context, int, typename Host::Value** argv) {
  const double x = Host::value_double(argv[0]);
  Host::result_double(context, Update<Multiply>(gRunningProduct, x));
}

template <class Host>
void ResetSumFunction(typename Host::Context* context, int, typename Host::Value**) {
  gRunningSum.store(0.0, std::memory_order_relaxed);
  Host::result_null(context);
}

template <class Host>
void ResetProductFunction(typename Host::Context* context, int, typename Host::Value**) {
  gRunningProduct.store(1.0, std::memory_order_relaxed);
  Host::result_null(context);
}

VYX_INSTANTIATE_SCALAR(SumFunction);
VYX_INSTANTIATE_SCALAR(ResetSumFunction);
VYX_INSTANTIATE_SCALAR(ProductFunction);
VYX_INSTANTIATE_SCALAR(ResetProductFunction);
