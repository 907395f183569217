// Rounding rules of amounts and quantities.
#include "core/rounding.h"

#include <algorithm>
#include <cmath>

namespace {

// Relative tolerance for "whole but for noise": far below any decimal a user types, far above
// the error of one multiplication in double precision.
constexpr double kNoise = 1e-12;

double scaleOf(int decimals) {
    double f = 1;
    for (int i = 0; i < decimals; ++i) f *= 10;
    return f;
}

// y snapped to the nearest multiple of one half when it lies within noise of one.
double snapNoise(double y) {
    const double halves = std::round(y * 2);
    if (std::fabs(y * 2 - halves) <= kNoise * std::max(1.0, std::fabs(y))) return halves / 2;
    return y;
}

}  // namespace

double RoundByMethod(const QString& method, int decimals, double x) {
    const bool halfUp = method == kRoundHalfUp, up = method == kRoundUp,
               down = method == kRoundDown;
    if (!halfUp && !up && !down) return x;
    if (!std::isfinite(x)) return x;
    const double f = scaleOf(decimals);
    const double y = snapNoise(x * f);
    double r;
    if (halfUp)
        r = std::floor(y + 0.5);
    else if (up)
        r = y < 0 ? std::floor(y) : std::ceil(y);
    else
        r = std::trunc(y);
    // A negative value that rounds to zero is written as 0, not -0.
    return r == 0 ? 0.0 : r / f;
}

double RoundDec(int n, double x) { return RoundByMethod(kRoundHalfUp, n, x); }

double RoundMoney(const RoundingSettings& settings, double x) {
    return RoundByMethod(settings.moneyMethod, settings.moneyDecimals, x);
}

double RoundQty(const RoundingSettings& settings, double x) {
    return RoundByMethod(settings.qtyMethod, settings.qtyDecimals, x);
}

double RoundEven(double x, int n) {
    const double scale = std::pow(10.0, n);
    const double y = std::round(x * scale * 1e6) / 1e6;
    return std::nearbyint(y) / scale + 0.0;  // (+0.0: no negative zero)
}
