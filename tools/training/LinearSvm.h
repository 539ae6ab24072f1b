// libsvm's linear two-class machine as the glyph trainers use it.
#pragma once

#include <libsvm/svm.h>

#include <vector>

namespace training {

// Keeps libsvm from printing its progress.
void SilenceSvm();

// A linear C-SVC on the rows (each ended by index -1) with their class ids;
// libsvm's label[0] is the id of the first row. The caller frees the model.
svm_model* TrainLinearSvm(std::vector<std::vector<svm_node>>& rows, std::vector<double>& y, double cost);

// The machine's weight vector over features 1 .. n (the sum of its support
// vectors times their coefficients): its decision value is w . x - rho.
std::vector<double> SummedWeights(const svm_model& model, int n);

} // namespace training
