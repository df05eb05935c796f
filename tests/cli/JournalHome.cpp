#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "TempTree.h"

// Every kadrix-cli that these tests start keeps its journals in a directory
// of the tests' own, never in the user's; a test may still name another.
namespace {

class JournalHome : public testing::Environment {
public:
    void SetUp() override {
        m_tree = std::make_unique<TempTree>();
        setenv("XDG_STATE_HOME", m_tree->Path("state").c_str(), 1);
    }
    void TearDown() override { m_tree.reset(); }

private:
    std::unique_ptr<TempTree> m_tree;
};

testing::Environment* const kJournalHome = testing::AddGlobalTestEnvironment(new JournalHome);

}  // namespace
