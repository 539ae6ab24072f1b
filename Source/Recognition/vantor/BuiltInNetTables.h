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
    std::vector<float> weights;                 // the table as stored
    std::shared_ptr<const NetModel> model;      // built from it
};

// The table of a net kind, read and built the first time it is asked for and
// then shared, read-only, by every thread for the rest of the process.
// Throws FileReadException when the resource is missing or misshaped (and
// tries again on the next call).
const BuiltInNetTable& GetBuiltInNetTable(NetKind kind);

// Reads and builds the table afresh, without the process-wide copy.
BuiltInNetTable ReadBuiltInNetTable(NetKind kind);

// The resource path of a net's table, and of the manifest.
QString BuiltInNetTablePath(NetKind kind);
QString BuiltInNetManifestPath();

} // namespace vantor
