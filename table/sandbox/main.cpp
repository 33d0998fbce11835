// The review table in a window: a seeded hand to play onto the pile with the mouse (select, slide
// along the hand, double click, flick up, drag onto the pile, click the pile), the other seats
// answering. Escape closes it. Usage: zorva_table_sandbox [seed]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/state/GameItemCatalog.h"
#include "core/Log.h"
#include "engine/Input.h"
#include "io/AppPaths.h"
#include "kit/Builder.h"
#include "kit/ClientRoot.h"
#include "table/sandbox/SandboxTable.h"

int main(int argc, char** argv) {
    using namespace Velmo::Frontend;
    const std::uint32_t seed = argc > 1 ? static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 7;
    // The shipped art of this build, copied into a folder of the sandbox's own.
    Io::AppPaths paths = Io::AppPaths::Current();
    paths.assets = std::filesystem::path(ZORVA_BINARY_DIR) / "assets";
    paths.persistentData = std::filesystem::temp_directory_path() / "zorva-table-sandbox";
    Kit::ClientOptions options;
    options.display = Kit::Display::Window;
    options.title = "Zorva card table sandbox";
    options.width = 1600;
    options.height = 900;
    options.paths = paths;
    std::unique_ptr<Kit::ClientRoot> root;
    try {
        root = std::make_unique<Kit::ClientRoot>(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zorva_table_sandbox: no window: %s\n", e.what());
        return 1;
    }
    Io::AppPaths::Current().EnsureCreated();
    Engine::World& world = root->world();
    Engine::Node& canvas = Kit::RootCanvas(world);

    auto load = LoadShippedItems();
    while (!load.IsCompleted()) root->host()->Step(1.0 / 60.0);
    try {
        load.Get();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zorva_table_sandbox: %s\n", e.what());
        return 1;
    }
    const GameItemCatalog& catalog = GameItemCatalog::Shared();
    SandboxOptions table;
    table.seed = seed;
    table.autoPlay = true;
    table.faces = CatalogueFaces(catalog);
    table.back = CatalogueBack(catalog);
    table.tableSprite = CatalogueTable(catalog);
    if (!table.faces) {
        std::fprintf(stderr, "zorva_table_sandbox: the shipped card fronts did not load\n");
        return 1;
    }
    SandboxTable sandbox(world, canvas, table);
    std::size_t printed = 0;
    root->host()->Run(60.0, [&] {
        for (; printed < sandbox.journal.size(); ++printed) std::printf("%s\n", sandbox.journal[printed].c_str());
        std::fflush(stdout);
        // Escape is the back key; at the table's root it leaves the review.
        return !world.input().BackKeyPressedThisFrame();
    });
    return 0;
}
