// The MessagePack token reader: walks any document the way the readers do (peek, then read that kind).
#include "FuzzInput.h"
#include "core/MsgPack.h"

namespace {
void Walk(Core::MsgPackReader& r, int depth) {
    // A nested array can cost as little as one byte, so without a limit the input's length would
    // set the recursion depth. The outermost value has depth 0.
    if (depth > 64) r.Fail("too deep");
    switch (r.PeekType()) {
        case Core::MsgPackType::Array: {
            const auto n = r.ReadArrayHeader();
            for (std::uint32_t i = 0; i < n; ++i) Walk(r, depth + 1);
            break;
        }
        case Core::MsgPackType::Map: {
            const auto n = r.ReadMapHeader();
            // An entry is a key followed by a value, so a map of 3 takes six walks. Keys are
            // walked like values because a key may itself be a container.
            for (std::uint32_t i = 0; i < 2 * n; ++i) Walk(r, depth + 1);
            break;
        }
        default: r.Skip(); break;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = Fuzz::Bytes(data, size);
    try {
        Core::MsgPackReader r(bytes);
        while (!r.AtEnd()) Walk(r, 0);
    } catch (const Core::MsgPackError&) {
    }
    // Typed reads at every offset the first byte allows.
    using Read = void (*)(Core::MsgPackReader&);
    const Read reads[] = {
        [](Core::MsgPackReader& r) { r.ReadInt64(); },  [](Core::MsgPackReader& r) { r.ReadUInt64(); },
        [](Core::MsgPackReader& r) { r.ReadInt32(); },  [](Core::MsgPackReader& r) { r.ReadInt16(); },
        [](Core::MsgPackReader& r) { r.ReadUInt8(); },  [](Core::MsgPackReader& r) { r.ReadDouble(); },
        [](Core::MsgPackReader& r) { r.ReadFloat(); },  [](Core::MsgPackReader& r) { r.ReadString(); },
        [](Core::MsgPackReader& r) { r.ReadBinary(); }, [](Core::MsgPackReader& r) { r.ReadBool(); },
        [](Core::MsgPackReader& r) { r.ReadIntInRange(-5, 5, "x"); },
    };
    // Each kind of read starts again at the first byte with a fresh reader and repeats until the
    // end or its first error, so a mismatch for one kind does not shorten the others.
    for (const Read read : reads) {
        try {
            Core::MsgPackReader r(bytes);
            while (!r.AtEnd()) read(r);
        } catch (const Core::MsgPackError&) {
        }
    }
    return 0;
}
