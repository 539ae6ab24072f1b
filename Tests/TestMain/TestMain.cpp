// Shared main of every test executable: a sandboxed environment, the one
// application object, then GoogleTest.
#include "TestEnvironment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    jx::test::TestEnvironment environment;
    ::testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        std::unique_ptr<QCoreApplication> app = jx::test::CreateTestApplication(argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
