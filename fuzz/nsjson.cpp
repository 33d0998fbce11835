// The shared JSON reader: parse, print, and read a record with every kind of member.
#include "FuzzInput.h"
#include "core/NSJson.h"

namespace {
enum class Kind { First, Second };
NSJSON_ENUM(Kind, First, Second)
struct Inner {
    // Narrow on purpose of range: 40000 is a valid JSON number but lies beyond the 32767 this type
    // can hold, so the conversion has to deal with it.
    std::int16_t small = 0;
    std::uint8_t byte = 0;
};
NSJSON_RECORD(Inner, small, byte)
struct Record {
    int count = 0;
    std::int64_t big = 0;
    std::optional<std::uint32_t> maybe;
    double ratio = 0;
    std::string name;
    Kind kind = Kind::First;
    Core::DateTime when;
    Core::UtcTime at;
    Core::TimeSpan span;
    std::vector<std::string> tags;
    std::vector<Inner> inners;
    std::optional<Inner> inner;
    Core::Json extra;
};
NSJSON_RECORD(Record, count, big, maybe, ratio, name, kind, when, at, span, tags, inners, inner, extra)
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = Fuzz::Text(data, size);
    try {
        const Core::Json tree = Core::NSJson::Parse(text);
        Core::NSJson::Dump(tree, Core::Formatting::Indented);
        // Copies the whole tree and destroys both at the end of the block, so deep nesting goes
        // through the copy and the destructor too.
        const Core::Json copy = tree;
    } catch (const Core::JsonException&) {
    }
    // A separate try, so a text refused above still reaches the typed read.
    try {
        if (auto r = Core::NSJson::Deserialize<Record>(text)) Core::NSJson::Serialize(*r);
    } catch (const Core::JsonException&) {
    }
    // Stands outside a try: an exception leaving this call ends the run as a failure.
    Core::NSJson::SafeParseAsJsonObject(text);
    return 0;
}
