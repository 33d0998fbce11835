// Generates the text-key catalogue from the key list (assets/localization/keys.txt):
//   zorva_locgen <keys.txt> <Localizations.h> <LocalizationsCatalogue.h>
// The first header is the tree of groups with one accessor per term and one builder per key
// family; the second lists every key, for the checks of the shipped texts.
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Key {
    std::string term, accessor;
};

struct Group {
    std::string name, path;
    bool hasKeys = false;
    std::vector<Key> keys;
    std::vector<std::string> families;
    std::vector<std::unique_ptr<Group>> children;

    Group* Child(const std::string& childName) {
        for (auto& c : children)
            if (c->name == childName) return c.get();
        auto g = std::make_unique<Group>();
        g->name = childName;
        g->path = path.empty() ? childName : path + "/" + childName;
        children.push_back(std::move(g));
        return children.back().get();
    }
};

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, sep);) parts.push_back(part);
    return parts;
}

bool IsIdentifier(const std::string& s) {
    static const std::regex id("[A-Za-z_][A-Za-z0-9_]*");
    static const std::set<std::string> reserved = {"and", "auto", "bool", "break", "case", "catch", "char",
        "class", "const", "continue", "default", "delete", "do", "double", "else", "enum", "explicit", "false",
        "float", "for", "friend", "goto", "if", "inline", "int", "long", "namespace", "new", "not", "operator",
        "or", "private", "protected", "public", "return", "short", "signed", "sizeof", "static", "struct",
        "switch", "template", "this", "throw", "true", "try", "typedef", "union", "unsigned", "using", "virtual",
        "void", "volatile", "while", "_GroupName"};
    return std::regex_match(s, id) && !reserved.count(s);
}

std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

[[noreturn]] void Fail(int line, const std::string& what) {
    throw std::runtime_error("keys list line " + std::to_string(line) + ": " + what);
}

Group Parse(std::istream& in, std::vector<std::pair<std::string, std::string>>& allKeys) {
    Group root;
    Group* current = nullptr;
    std::set<std::string> seenGroups;
    int lineNo = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++lineNo;
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        if (line.front() == '[') {
            if (line.back() != ']') Fail(lineNo, "unclosed group header");
            const std::string path = line.substr(1, line.size() - 2);
            if (!seenGroups.insert(path).second) Fail(lineNo, "group listed twice: " + path);
            current = &root;
            for (const std::string& segment : Split(path, '/')) {
                if (!IsIdentifier(segment)) Fail(lineNo, "group segment is not a name: " + segment);
                current = current->Child(segment);
            }
            current->hasKeys = true;
            continue;
        }
        if (!current) Fail(lineNo, "term before the first group");
        Key key;
        const auto eq = line.find('=');
        key.term = Trim(line.substr(0, eq));
        if (key.term.empty()) Fail(lineNo, "empty term");
        const auto dot = key.term.find('.');
        key.accessor = eq != std::string::npos ? Trim(line.substr(eq + 1))
                       : dot != std::string::npos ? key.term.substr(0, dot) + "_" + key.term.substr(dot + 1)
                                                  : key.term;
        if (!IsIdentifier(key.accessor)) Fail(lineNo, "'" + key.term + "' needs an accessor name (term = Name)");
        if (key.accessor == current->name) Fail(lineNo, "accessor named like its group: " + key.accessor);
        for (const Key& k : current->keys) {
            if (k.term == key.term) Fail(lineNo, "term listed twice: " + key.term);
            if (k.accessor == key.accessor) Fail(lineNo, "accessor listed twice: " + key.accessor);
        }
        if (dot != std::string::npos) {
            const std::string family = key.term.substr(0, dot);
            bool known = false;
            for (const auto& f : current->families) known = known || f == family;
            if (!known) current->families.push_back(family);
        }
        current->keys.push_back(key);
        allKeys.emplace_back(current->path, key.term);
    }
    return root;
}

void Emit(std::ostream& out, const Group& g, int depth) {
    const std::string pad(static_cast<std::size_t>(depth) * 4, ' ');
    out << pad << "struct " << g.name << " {\n";
    const std::string in = pad + "    ";
    if (g.hasKeys) out << in << "static constexpr const char* _GroupName = " << Quote(g.path) << ";\n";
    for (const Key& k : g.keys)
        out << in << "static Term " << k.accessor << "() { return Term(_GroupName, " << Quote(k.term) << "); }\n";
    for (const std::string& f : g.families)
        out << in << "static Term " << f << "_Format(std::string_view value) { return Term(_GroupName, std::string("
            << Quote(f + ".") << ").append(value)); }\n";
    for (const auto& c : g.children) {
        for (const Key& k : g.keys)
            if (k.accessor == c->name) throw std::runtime_error("accessor named like a nested group: " + c->path);
        Emit(out, *c, depth + 1);
    }
    out << pad << "};\n";
}

void WriteIfChanged(const std::string& path, const std::string& text) {
    {
        std::ifstream old(path, std::ios::binary);
        std::stringstream current;
        current << old.rdbuf();
        if (old && current.str() == text) return;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: zorva_locgen <keys.txt> <Localizations.h> <LocalizationsCatalogue.h>\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
        std::vector<std::pair<std::string, std::string>> allKeys;
        Group root = Parse(in, allKeys);
        root.name = "Localizations";

        std::ostringstream tree;
        tree << "#pragma once\n// Generated from assets/localization/keys.txt by zorva_locgen; do not edit.\n"
                "#include <string>\n#include <string_view>\n\n#include \"ui/text/Term.h\"\n\n"
                "namespace Velmo::Frontend {\n\n";
        Emit(tree, root, 0);
        tree << "\n}  // namespace Velmo::Frontend\n";
        WriteIfChanged(argv[2], tree.str());

        std::ostringstream table;
        table << "#pragma once\n// Generated from assets/localization/keys.txt by zorva_locgen; do not edit.\n"
                 "// Every key of the catalogue as (group, term), in catalogue order.\n"
                 "#include <array>\n#include <string_view>\n#include <utility>\n\n"
                 "namespace Velmo::Frontend {\n\ninline constexpr std::array<std::pair<std::string_view, std::string_view>, "
              << allKeys.size() << "> LocalizationKeys = {{\n";
        for (const auto& [group, term] : allKeys) table << "    {" << Quote(group) << ", " << Quote(term) << "},\n";
        table << "}};\n\n}  // namespace Velmo::Frontend\n";
        WriteIfChanged(argv[3], table.str());
    } catch (const std::exception& e) {
        std::cerr << "zorva_locgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
