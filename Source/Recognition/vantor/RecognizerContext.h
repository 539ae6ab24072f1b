// The recognizer's process-wide context: the folder of its data files. Set
// once at start-up, before any recognition thread runs; read afterwards.
#pragma once

#include <string>

namespace vantor {

// The folder becomes `folder` followed by "/" (always one more "/"); an
// earlier context is replaced. Recognition stays deterministic: nothing here
// touches a random generator.
void InitRecognizerContext(const std::string& folder);

// A copy of the folder; empty before the context is set.
std::string GetRecognizerFolder();

} // namespace vantor
