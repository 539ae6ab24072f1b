// A small fuzzy rule evaluator: each rule weighs how well a value lies on
// a trapezoid (zero outside low .. high, one on the plateau).
#pragma once

namespace jx {

struct TFuzzyRule {
    double weight = 0;
    double low = 0;
    double high = 0;
    double plateauLow = 0;
    double plateauHigh = 0;
    double value = 0;
    double membership = 0;
};

// The first n - 1 rules are evaluated; their weighted mean membership (0
// when the weights sum to nothing) is stored in the value and membership of
// the last rule and returned.
double EvaluateFuzzyRules(TFuzzyRule* rules, int n);

} // namespace jx
