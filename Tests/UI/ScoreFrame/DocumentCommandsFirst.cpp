// Every test of this program shares one command registry, made by whichever
// test asks for it first. The score document's commands are registered
// before any test runs, so that no test's outcome depends on the order the
// tests run in.
#include "CMelvane4Doc.h"

#include <gtest/gtest.h>

namespace {

class DocumentCommandsFirst : public ::testing::Environment {
public:
    void SetUp() override { jx::CMelvane4Doc registering; }
};

[[maybe_unused]] ::testing::Environment* const kDocumentCommandsFirst =
    ::testing::AddGlobalTestEnvironment(new DocumentCommandsFirst);

} // namespace
