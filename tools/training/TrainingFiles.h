// Files the training tool writes: replaced whole, never left half written.
#pragma once

#include <string>

namespace training {

void TrainWriteFile(const std::string& path, const std::string& bytes);

} // namespace training
