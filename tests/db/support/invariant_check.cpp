// Every store test runs with the invariant hook installed: after each public call that may
// change a DATABASE, CheckInvariants must answer 0.
#include <gtest/gtest.h>

#include "db/database.h"

namespace {

void CheckAfterCall(const DATABASE& database) {
    const int broken = database.CheckInvariants();
    if (broken != 0) ADD_FAILURE() << "DATABASE invariant " << broken << " broken";
}

class InvariantEnvironment : public ::testing::Environment {
public:
    void SetUp() override { DATABASE::SetInvariantHook(CheckAfterCall); }
    void TearDown() override { DATABASE::SetInvariantHook(nullptr); }
};

::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new InvariantEnvironment);

}  // namespace
