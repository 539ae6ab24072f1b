/*
 * Trains linear two-class machines through libsvm on the caller's own row buffers and folds a
 * trained model's support vectors into one dense weight vector.
 */
#include "LinearSvm.h"

#include <stdexcept>
#include <string>

namespace training {

namespace {

void Quiet(const char*) {}

} // namespace

void SilenceSvm()
{
    svm_set_print_string_function(Quiet);
}

svm_model* TrainLinearSvm(std::vector<std::vector<svm_node>>& rows, std::vector<double>& y, double cost)
{
    std::vector<svm_node*> x;
    for (auto& row : rows)
        x.push_back(row.data());
    svm_problem problem{};
    problem.l = static_cast<int>(x.size());
    problem.y = y.data();
    problem.x = x.data();
    // Zeroing leaves nr_weight and probability at 0, so both classes share the same cost and no
    // probability estimates are fitted.
    svm_parameter parameter{};
    parameter.svm_type = C_SVC;
    parameter.kernel_type = LINEAR;
    parameter.C = cost;
    parameter.eps = 1e-3;
    parameter.cache_size = 64;
    parameter.shrinking = 1;
    if (const char* error = svm_check_parameter(&problem, &parameter))
        throw std::runtime_error(std::string("libsvm: ") + error);
    // The model keeps pointers into the rows, which the caller holds.
    return svm_train(&problem, &parameter);
}

std::vector<double> SummedWeights(const svm_model& model, int n)
{
    std::vector<double> w(static_cast<std::size_t>(n), 0.0);
    // Indices start at 1, so n must be at least the largest one in the rows. Coefficients 0.5 and
    // -0.5 on values 3 and 1 of feature 2 give w[1] = 1.
    for (int i = 0; i < model.l; ++i)
        for (const svm_node* node = model.SV[i]; node->index != -1; ++node)
            w[static_cast<std::size_t>(node->index - 1)] += model.sv_coef[0][i] * node->value;
    return w;
}

} // namespace training
