// Where the match server finds its computer-player tree, and what a bad tree file does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "peers/matchserver/match/ZorvaTreeFile.h"

namespace fs = std::filesystem;
using Peers::MatchServer::DefaultZorvaTreePath;
using Peers::MatchServer::LoadZorvaTree;

namespace {

// Runs the tree lookup and the tree loader against real files in a scratch directory that the
// fixture makes anew for each test and deletes afterwards. The lookup test lays out one build
// folder per table row; the loader test expects the error text to contain the path of the bad
// file.
class ZorvaTreeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at once apart, and the removal below clears
        // what an aborted run with the same id left.
        root = fs::temp_directory_path() / ("zorva-tree-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path Put(const fs::path& relative, const std::string& bytes = "x") {
        fs::create_directories((root / relative).parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are written
        // before the path is returned.
        std::ofstream(root / relative, std::ios::binary) << bytes;
        return root / relative;
    }
    fs::path root;
};

}  // namespace

TEST_F(ZorvaTreeFileTest, TheDefaultIsBesideTheExecutableInstalledOrInAParentBuildFolder) {
    struct Case {
        const char* tree;
        const char* expected;
    };
    // The executable is <root>/build/bin/server in each case.
    const Case cases[] = {
        {"build/bin/assets/ai/zorva.bt", "build/bin/assets/ai/zorva.bt"},
        {"build/share/zorva/assets/ai/zorva.bt", "build/share/zorva/assets/ai/zorva.bt"},
        {"build/assets/ai/zorva.bt", "build/assets/ai/zorva.bt"},
        {nullptr, "build/bin/assets/ai/zorva.bt"},  // none: the first place, for the error message
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tree ? c.tree : "no tree");
        // Otherwise a tree placed for one row would still be there for the next, and the last row
        // needs none at all.
        fs::remove_all(root / "build");
        fs::create_directories(root / "build/bin");
        if (c.tree) Put(c.tree);
        EXPECT_EQ(DefaultZorvaTreePath(root / "build/bin/server"), root / c.expected);
    }
}

TEST_F(ZorvaTreeFileTest, TheShippedTreeLoadsAndBadFilesAreRefusedByName) {
    EXPECT_TRUE(LoadZorvaTree(fs::path(ZORVA_BINARY_DIR) / "assets/ai/zorva.bt"));
    for (const fs::path& bad : {root / "missing.bt", Put("empty.bt", ""), Put("junk.bt", "not a tree at all")}) {
        SCOPED_TRACE(bad.string());
        try {
            LoadZorvaTree(bad);
            // Reached only when nothing was thrown; without it a bad file that loads would pass.
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
        }
    }
}
