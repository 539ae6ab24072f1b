// The weight tables compiled into the program (Qt resources under
// ":/vantor/", one file per net, name + ".net", listed with their SHA-256 in
// ":/vantor/manifest.json").
#pragma once

#include "vantor/NetCatalogue.h"
#include "vantor/NetModel.h"

#include <QString>

#include <memory>
#include <vector>

namespace vantor {

struct BuiltInNetTable {
    const float* weights = nullptr;             // the table as stored
    long count = 0;                             // its floats
    std::vector<float> copy;                    // holds it when it cannot be read in place
    std::shared_ptr<const NetModel> model;      // reads it
};

// The table of a net kind, read and built the first time it is asked for and
// then shared, read-only, by every thread for the rest of the process.
// Throws FileReadException when the resource is missing or misshaped (and
// tries again on the next call).
const BuiltInNetTable& GetBuiltInNetTable(NetKind kind);

// Checks the table afresh and builds a model over it, without the
// process-wide record. The embedded data is read in place where it is
// aligned for floats, so this costs little; the pages of the table are
// read on the first forward pass.
BuiltInNetTable ReadBuiltInNetTable(NetKind kind);

// The resource path of a net's table, and of the manifest.
QString BuiltInNetTablePath(NetKind kind);
QString BuiltInNetManifestPath();

} // namespace vantor
