// The mechanical analysis's transform against FFTW on the same data, in one
// run: forward and inverse (with its 1/n) in turn, so that every iteration
// transforms what the last one gave back. FFTW works on interleaved complex
// values with a plan measured beforehand (outside the timing); the
// library's transform works on separate real and imaginary arrays and makes
// its twiddles in each call. The goal is at most 3 x FFTW's time.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <vector>

#include "servolib/FftMath.h"

namespace {

std::vector<double> signal(std::size_t n, double phase) {
    std::vector<double> x(n);
    for (std::size_t t = 0; t < n; ++t) x[t] = std::sin(0.01 * t * t + phase);
    return x;
}

void BM_Transform_Library(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<double> re = signal(n, 0), im = signal(n, 1);
    int direction = 1;
    for (auto _ : state) {
        tvz::fft::Transform(re.data(), im.data(), n, direction);
        direction = -direction;
        benchmark::DoNotOptimize(re.data());
    }
}

void BM_Transform_Fftw(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    auto* data = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * n));
    const fftw_plan forward = fftw_plan_dft_1d(n, data, data, FFTW_FORWARD, FFTW_MEASURE);
    const fftw_plan backward = fftw_plan_dft_1d(n, data, data, FFTW_BACKWARD, FFTW_MEASURE);
    const std::vector<double> re = signal(static_cast<std::size_t>(n), 0),
                              im = signal(static_cast<std::size_t>(n), 1);
    for (int t = 0; t < n; ++t) {
        data[t][0] = re[t];
        data[t][1] = im[t];
    }
    const double inverse = 1.0 / n;
    bool isForward = true;
    for (auto _ : state) {
        if (isForward) {
            fftw_execute(forward);
        } else {
            fftw_execute(backward);
            for (int t = 0; t < n; ++t) {
                data[t][0] *= inverse;
                data[t][1] *= inverse;
            }
        }
        isForward = !isForward;
        benchmark::DoNotOptimize(data);
    }
    fftw_destroy_plan(forward);
    fftw_destroy_plan(backward);
    fftw_free(data);
}

BENCHMARK(BM_Transform_Library)->Arg(1024)->Arg(16384)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Transform_Fftw)->Arg(1024)->Arg(16384)->Unit(benchmark::kMicrosecond);

}  // namespace
