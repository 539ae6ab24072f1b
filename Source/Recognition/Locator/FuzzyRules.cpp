/*
 * Grades each rule's value by its place on the slopes or plateau of its trapezoid, then folds the
 * grades into one weighted mean.
 */
#include "Locator/FuzzyRules.h"

namespace jx {

double EvaluateFuzzyRules(TFuzzyRule* rules, int n)
{
    if (n < 1)
        return 0;
    double weighted = 0, weights = 0;
    for (int i = 0; i + 1 < n; ++i) {
        TFuzzyRule& r = rules[i];
        // With low 0 and plateauLow 4, a value of 1 gives 0.25; a slope narrower than 1e-5 gives
        // 0.5, which avoids dividing by almost nothing.
        if (r.value < r.low || r.value > r.high)
            r.membership = 0;
        else if (r.plateauLow <= r.value && r.value <= r.plateauHigh)
            r.membership = 1;
        else if (r.value < r.plateauLow)
            r.membership = r.plateauLow - r.low < 1e-5 ? 0.5 : (r.value - r.low) / (r.plateauLow - r.low);
        else
            r.membership = r.high - r.plateauHigh < 1e-5 ? 0.5 : (r.high - r.value) / (r.high - r.plateauHigh);
        weighted += r.weight * r.membership;
        weights += r.weight;
    }
    const double result = weights <= 1e-5 ? 0.0 : weighted / weights;
    rules[n - 1].value = rules[n - 1].membership = result;
    return result;
}

} // namespace jx
