// Loads a trained table through the program's own net and compares its
// outputs with the trainer's, so that an axis or kernel-order slip in the
// export cannot pass.
#pragma once

#include "CropSet.h"
#include "NetTrainer.h"
#include "vantor/NetCatalogue.h"

#include <vector>

namespace training {

// The largest difference between the two on the crops; throws
// std::runtime_error when the table does not load.
float CompareWithLoadedNet(NetTrainer& trainer, vantor::NetKind kind, const std::vector<Crop>& crops);

} // namespace training
