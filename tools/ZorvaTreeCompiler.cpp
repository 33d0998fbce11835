// zorva_btc: compiles a behaviour-tree source (JSON) into the tree file the game loads, and dumps
// a tree file back as source. Names and kinds are checked against the computer player's registry.
//   zorva_btc compile <source.json> <out.bt>
//   zorva_btc dump <tree.bt> [<out.json>]
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "ai/behaviors/BehaviorTreeSerializer.h"
#include "ai/behaviors/BehaviorTreeSource.h"
#include "ai/zorva/ZorvaBehaviorTypes.h"

namespace {

namespace B = Game::Libs::Behaviors;

std::vector<std::uint8_t> ReadAll(const std::string& path) {
    // Binary mode matters for tree files, whose bytes must not go through line-end translation. An
    // empty file gives an empty vector.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open '" + path + "'");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& bytes) {
    // The bytes go to a neighbouring file first, so a write error reported here leaves an existing
    // target untouched. The inner block closes the stream before the rename.
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("cannot write '" + temp + "'");
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write '" + temp + "'");
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) throw std::runtime_error("cannot replace '" + path + "'");
}

int Usage() {
    std::cerr << "usage: zorva_btc compile <source.json> <out.bt>\n"
                 "       zorva_btc dump <tree.bt> [<out.json>]\n";
    // 2 means the command line was wrong; main returns 1 when the work itself fails.
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    const auto& registry = Game::Zorva::ZorvaBehaviorRegistry();
    try {
        if (args[0] == "compile" && args.size() == 3) {
            auto source = ReadAll(args[1]);
            // The view points into source, which therefore has to stay alive during the call.
            auto tree = B::CompileTreeSourceText(std::string_view(reinterpret_cast<const char*>(source.data()), source.size()),
                                                 registry);
            auto bytes = B::BehaviorTreeSerializer::Serialize(tree.get(), registry);
            // Read back what was written: the game must be able to load it.
            B::BehaviorTreeSerializer::Deserialize(bytes, registry);
            // Comes last, so a source that does not compile or read back throws before the output
            // path is touched.
            WriteAll(args[2], std::string(bytes.begin(), bytes.end()));
            return 0;
        }
        if (args[0] == "dump" && (args.size() == 2 || args.size() == 3)) {
            auto bytes = ReadAll(args[1]);
            auto tree = B::BehaviorTreeSerializer::Deserialize(bytes, registry);
            // A file can hold no tree. It is dumped as the JSON value null, which keeps the output
            // valid JSON.
            std::string text = tree ? B::DumpTreeSource(*tree, registry).dump(2) + "\n" : "null\n";
            if (args.size() == 3)
                WriteAll(args[2], text);
            else
                std::cout << text;
            return 0;
        }
    } catch (const std::exception& e) {
        std::cerr << "zorva_btc: " << (args.size() > 1 ? args[1] + ": " : std::string()) << e.what() << "\n";
        return 1;
    }
    // Reached for an unknown command or a wrong number of arguments, because the handled cases
    // return above.
    return Usage();
}
