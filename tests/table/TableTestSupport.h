#pragma once
// The shipped art of this build (the art set's card fronts, backs and felt) loaded through the item
// catalogue, in a data folder of the test's own, for the review table of the gesture, window and
// picture tests.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/state/GameItemCatalog.h"
#include "io/AppPaths.h"
#include "support/TempDir.h"
#include "table/sandbox/SandboxTable.h"
#include "support/Patience.h"

namespace TableTest {

class ShippedArt {
public:
    ShippedArt()
        : paths_(Io::AppPaths{dir_ / "data", dir_ / "cache", dir_ / "config",
                              std::filesystem::path(ZORVA_BINARY_DIR) / "assets"}) {
        Io::AppPaths::Current().EnsureCreated();
    }
    ~ShippedArt() { Velmo::Frontend::GameItemCatalog::InitializeGameItemCatalog(); }

    // Fills the shared catalogue, running `frame` (one frame of the world's loop) until it is done.
    template <class Frame>
    ::testing::AssertionResult Load(Frame frame) {
        Velmo::Frontend::GameItemCatalog::InitializeGameItemCatalog();
        auto task = Velmo::Frontend::LoadShippedItems();
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(TestSupport::kPatience);
        while (!task.IsCompleted()) {
            if (std::chrono::steady_clock::now() > end) return ::testing::AssertionFailure() << "the shipped items did not load";
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        try {
            task.Get();
        } catch (const std::exception& e) {
            return ::testing::AssertionFailure() << e.what();
        }
        return ::testing::AssertionSuccess();
    }

    // A review table's options dressed with the catalogue's art.
    static Velmo::Frontend::SandboxOptions TableOptions(std::uint32_t seed) {
        using namespace Velmo::Frontend;
        SandboxOptions o;
        o.seed = seed;
        const GameItemCatalog& catalog = GameItemCatalog::Shared();
        o.faces = CatalogueFaces(catalog);
        o.back = CatalogueBack(catalog);
        o.tableSprite = CatalogueTable(catalog);
        return o;
    }

private:
    TestSupport::TempDir dir_{"zorva-table-"};
    Io::ScopedAppPaths paths_;
};

}  // namespace TableTest
