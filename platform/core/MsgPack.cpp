/*
 * Writes and reads MessagePack, a compact binary format in which a leading marker byte gives each
 * value's type and often its size. The writer appends to buffer_, mostly through msgpack-cxx, with
 * array and map headers followed by elements the caller writes. The reader moves pos_ through
 * data_: it peeks at the marker, checks it against the type asked for, then consumes marker and
 * payload. Lengths are checked against the bytes left before use, and each failure goes through
 * Fail, which throws with the current offset.
 */
#include "MsgPack.h"

#include <cstring>
#include <limits>

#include <msgpack.hpp>

namespace Core {

namespace {
// msgpack-cxx's packer writes into any object with write(const char*, size_t).
struct VectorSink {
    // Refers to the writer's own buffer, so a sink can be made and dropped for each call while the
    // bytes stay.
    std::vector<std::uint8_t>& out;
    void write(const char* data, std::size_t size) {
        out.insert(out.end(), reinterpret_cast<const std::uint8_t*>(data), reinterpret_cast<const std::uint8_t*>(data) + size);
    }
};
}  // namespace

const char* MsgPackTypeName(MsgPackType t) {
    switch (t) {
        case MsgPackType::Nil: return "nil";
        case MsgPackType::Bool: return "bool";
        case MsgPackType::Integer: return "integer";
        case MsgPackType::Float: return "float";
        case MsgPackType::String: return "string";
        case MsgPackType::Binary: return "binary";
        case MsgPackType::Array: return "array";
        case MsgPackType::Map: return "map";
        case MsgPackType::Extension: return "extension";
    }
    return "?";
}

// Runs one packer call against buffer_. The do/while wrapper makes the expansion a single
// statement, and the macro is undefined after the writer's methods.
#define ZORVA_PACK(expr)                         \
    do {                                         \
        VectorSink sink{buffer_};                \
        msgpack::packer<VectorSink> packer(sink); \
        packer.expr;                             \
    } while (0)

void MsgPackWriter::WriteNil() { ZORVA_PACK(pack_nil()); }
void MsgPackWriter::WriteBool(bool v) { ZORVA_PACK(pack(v)); }
// Takes the shortest encoding that holds the value: 5 is the single byte 05, and 200 becomes cc
// c8.
void MsgPackWriter::WriteInt(std::int64_t v) { ZORVA_PACK(pack_int64(v)); }
void MsgPackWriter::WriteUInt(std::uint64_t v) { ZORVA_PACK(pack_uint64(v)); }
// The WriteFix methods keep the full width of their type whatever the value, so 5 is written as d0
// 05 here, and a fixed 64-bit integer always takes nine bytes.
void MsgPackWriter::WriteFixInt8(std::int8_t v) { ZORVA_PACK(pack_fix_int8(v)); }
void MsgPackWriter::WriteFixInt16(std::int16_t v) { ZORVA_PACK(pack_fix_int16(v)); }
void MsgPackWriter::WriteFixInt32(std::int32_t v) { ZORVA_PACK(pack_fix_int32(v)); }
void MsgPackWriter::WriteFixInt64(std::int64_t v) { ZORVA_PACK(pack_fix_int64(v)); }
void MsgPackWriter::WriteFixUInt8(std::uint8_t v) { ZORVA_PACK(pack_fix_uint8(v)); }
void MsgPackWriter::WriteFixUInt16(std::uint16_t v) { ZORVA_PACK(pack_fix_uint16(v)); }
void MsgPackWriter::WriteFixUInt32(std::uint32_t v) { ZORVA_PACK(pack_fix_uint32(v)); }
void MsgPackWriter::WriteFixUInt64(std::uint64_t v) { ZORVA_PACK(pack_fix_uint64(v)); }
// Written by hand: msgpack-cxx's packer turns floats with integral values into integers.
void MsgPackWriter::WriteFloat(float v) {
    std::uint32_t bits;
    // Copies the bit pattern, which a numeric cast would not keep.
    std::memcpy(&bits, &v, 4);
    buffer_.push_back(0xca);
    // MessagePack is big-endian, so the highest byte goes first on any host: 1.0f has the bits
    // 3f800000 and is written ca 3f 80 00 00.
    for (int s = 24; s >= 0; s -= 8) buffer_.push_back(static_cast<std::uint8_t>(bits >> s));
}
// Same method as WriteFloat with eight payload bytes: 1.0 becomes cb 3f f0 and six zero bytes.
void MsgPackWriter::WriteDouble(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    buffer_.push_back(0xcb);
    for (int s = 56; s >= 0; s -= 8) buffer_.push_back(static_cast<std::uint8_t>(bits >> s));
}
void MsgPackWriter::WriteString(std::string_view v) {
    // Writes only the marker and length; the characters must follow at once. "abc" becomes a3 61
    // 62 63.
    ZORVA_PACK(pack_str(static_cast<std::uint32_t>(v.size())));
    buffer_.insert(buffer_.end(), v.begin(), v.end());
}
void MsgPackWriter::WriteBinary(std::span<const std::uint8_t> v) {
    ZORVA_PACK(pack_bin(static_cast<std::uint32_t>(v.size())));
    buffer_.insert(buffer_.end(), v.begin(), v.end());
}
// Writes only the header. The caller must then write exactly `count` values, as nothing here
// checks, and a wrong number makes a reader take the following data for elements.
void MsgPackWriter::WriteArrayHeader(std::uint32_t count) { ZORVA_PACK(pack_array(count)); }
// Counts pairs, so 2 * count values must follow, each key before its value.
void MsgPackWriter::WriteMapHeader(std::uint32_t count) { ZORVA_PACK(pack_map(count)); }
void MsgPackWriter::WriteExtension(std::int8_t type, std::span<const std::uint8_t> data) {
    // The header includes the type byte. Payloads of 1, 2, 4, 8 or 16 bytes get a marker that
    // implies the length: four bytes start with d6 and the type.
    ZORVA_PACK(pack_ext(data.size(), type));
    buffer_.insert(buffer_.end(), data.begin(), data.end());
}
// Appends bytes as they are, so they must already be complete MessagePack values; inside an array
// or map they count as elements.
void MsgPackWriter::WriteRaw(std::span<const std::uint8_t> bytes) { buffer_.insert(buffer_.end(), bytes.begin(), bytes.end()); }

#undef ZORVA_PACK

// Reports pos_ as it stands, which is why readers that have moved past a value step back to its
// start before failing on it.
void MsgPackReader::Fail(std::string_view message) const {
    throw MsgPackError("MessagePack: " + std::string(message) + " at offset " + std::to_string(pos_));
}

void MsgPackReader::Need(std::size_t bytes) const {
    // Comparing with what remains, rather than adding to pos_, means a huge length cannot wrap
    // around and pass.
    if (bytes > Remaining()) Fail("truncated input");
}

std::uint8_t MsgPackReader::Take() {
    Need(1);
    return data_[pos_++];
}

// Reads a big-endian number of at most eight bytes: 01 2c gives 1 * 256 + 44 = 300. The check
// comes first, so a failure leaves pos_ where it was.
std::uint64_t MsgPackReader::TakeBig(std::size_t bytes) {
    Need(bytes);
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < bytes; ++i) v = (v << 8) | data_[pos_ + i];
    pos_ += bytes;
    return v;
}

std::uint8_t MsgPackReader::PeekByte() const {
    if (AtEnd()) Fail("truncated input");
    return data_[pos_];
}

// Classifies the next value without consuming it. The range tests depend on their order, each one
// relying on the lower ranges having returned already: 93 passes the first two and is caught as an
// array.
MsgPackType MsgPackReader::PeekType() const {
    const std::uint8_t b = PeekByte();
    if (b <= 0x7f || b >= 0xe0) return MsgPackType::Integer;
    if (b <= 0x8f) return MsgPackType::Map;
    if (b <= 0x9f) return MsgPackType::Array;
    if (b <= 0xbf) return MsgPackType::String;
    switch (b) {
        case 0xc0: return MsgPackType::Nil;
        case 0xc2: case 0xc3: return MsgPackType::Bool;
        case 0xc4: case 0xc5: case 0xc6: return MsgPackType::Binary;
        case 0xc7: case 0xc8: case 0xc9: case 0xd4: case 0xd5: case 0xd6: case 0xd7: case 0xd8: return MsgPackType::Extension;
        case 0xca: case 0xcb: return MsgPackType::Float;
        case 0xcc: case 0xcd: case 0xce: case 0xcf: case 0xd0: case 0xd1: case 0xd2: case 0xd3: return MsgPackType::Integer;
        case 0xd9: case 0xda: case 0xdb: return MsgPackType::String;
        case 0xdc: case 0xdd: return MsgPackType::Array;
        case 0xde: case 0xdf: return MsgPackType::Map;
        // The format leaves c1 unassigned, and it is the one byte no case above covers.
        default: Fail("invalid type byte 0xc1");
    }
}

void MsgPackReader::ReadNil() {
    if (PeekByte() != 0xc0) Fail(std::string("expected nil, found ") + MsgPackTypeName(PeekType()));
    ++pos_;
}

// Suits optional values: anything other than nil, the end of input included, returns false and
// consumes nothing.
bool MsgPackReader::TryReadNil() {
    if (!AtEnd() && data_[pos_] == 0xc0) { ++pos_; return true; }
    return false;
}

bool MsgPackReader::ReadBool() {
    const auto b = PeekByte();
    if (b != 0xc2 && b != 0xc3) Fail(std::string("expected bool, found ") + MsgPackTypeName(PeekType()));
    ++pos_;
    return b == 0xc3;
}

// Accepts each integer encoding, signed or unsigned and of any width, because a writer may pick
// the shortest one regardless of the field's type.
std::int64_t MsgPackReader::ReadInt64() {
    const auto b = PeekByte();
    if (b <= 0x7f) { ++pos_; return b; }
    // These markers are the value itself, as a signed byte: ff is -1 and e0 is -32.
    if (b >= 0xe0) { ++pos_; return static_cast<std::int8_t>(b); }
    const std::size_t start = pos_;
    switch (b) {
        case 0xcc: ++pos_; return static_cast<std::int64_t>(TakeBig(1));
        case 0xcd: ++pos_; return static_cast<std::int64_t>(TakeBig(2));
        case 0xce: ++pos_; return static_cast<std::int64_t>(TakeBig(4));
        case 0xcf: {
            ++pos_;
            auto v = TakeBig(8);
            if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                // Steps back to the marker, so the error names the value's own offset and pos_
                // still stands on the value.
                pos_ = start;
                Fail("integer out of range");
            }
            return static_cast<std::int64_t>(v);
        }
        // Narrowing to the encoded width first is what restores the sign: the payload fe is 254 as
        // read and -2 as an int8. The two cases below do the same for their widths.
        case 0xd0: ++pos_; return static_cast<std::int8_t>(TakeBig(1));
        case 0xd1: ++pos_; return static_cast<std::int16_t>(TakeBig(2));
        case 0xd2: ++pos_; return static_cast<std::int32_t>(TakeBig(4));
        case 0xd3: ++pos_; return static_cast<std::int64_t>(TakeBig(8));
        default: Fail(std::string("expected integer, found ") + MsgPackTypeName(PeekType()));
    }
}

std::uint64_t MsgPackReader::ReadUInt64() {
    const auto b = PeekByte();
    // Handled apart because ReadInt64 refuses values above the signed maximum; the other encodings
    // fit in it and go through it.
    if (b == 0xcf) {
        ++pos_;
        return TakeBig(8);
    }
    const std::size_t start = pos_;
    auto v = ReadInt64();
    if (v < 0) {
        pos_ = start;
        Fail("negative integer where an unsigned one was expected");
    }
    return static_cast<std::uint64_t>(v);
}

// Shared by the narrower readers, whose casts lose nothing because of this check. Both bounds are
// allowed, and `what` names the type in the error: 300 read as a uint8 fails with "uint8 out of
// range (300)" and leaves pos_ on the value.
std::int64_t MsgPackReader::ReadIntInRange(std::int64_t min, std::int64_t max, std::string_view what) {
    const std::size_t start = pos_;
    auto v = ReadInt64();
    if (v < min || v > max) {
        pos_ = start;
        Fail(std::string(what) + " out of range (" + std::to_string(v) + ")");
    }
    return v;
}

std::int32_t MsgPackReader::ReadInt32() {
    return static_cast<std::int32_t>(ReadIntInRange(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), "int32"));
}
std::int16_t MsgPackReader::ReadInt16() {
    return static_cast<std::int16_t>(ReadIntInRange(std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max(), "int16"));
}
std::uint8_t MsgPackReader::ReadUInt8() { return static_cast<std::uint8_t>(ReadIntInRange(0, 0xff, "uint8")); }
std::uint16_t MsgPackReader::ReadUInt16() { return static_cast<std::uint16_t>(ReadIntInRange(0, 0xffff, "uint16")); }
std::uint32_t MsgPackReader::ReadUInt32() { return static_cast<std::uint32_t>(ReadIntInRange(0, 0xffffffffLL, "uint32")); }

double MsgPackReader::ReadDouble() {
    const auto b = PeekByte();
    if (b == 0xca) {
        ++pos_;
        auto bits = static_cast<std::uint32_t>(TakeBig(4));
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    if (b == 0xcb) {
        ++pos_;
        auto bits = TakeBig(8);
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    // Integers are accepted as well, since some packers, msgpack-cxx's among them, send
    // whole-valued floats as integers.
    if (PeekType() == MsgPackType::Integer) {
        // Read as unsigned so that values above the signed 64-bit maximum convert instead of
        // failing.
        if (b == 0xcf) return static_cast<double>(ReadUInt64());
        return static_cast<double>(ReadInt64());
    }
    Fail(std::string("expected float, found ") + MsgPackTypeName(PeekType()));
}

float MsgPackReader::ReadFloat() { return static_cast<float>(ReadDouble()); }

// Expects the marker to be consumed already. The marker alone decides whether one, two or four
// length bytes follow, the same way for strings, binaries, arrays and maps.
std::uint32_t MsgPackReader::ReadLength(std::uint8_t marker, std::string_view what) {
    (void)what;
    switch (marker) {
        case 0xc4: case 0xd9: return static_cast<std::uint32_t>(TakeBig(1));
        case 0xc5: case 0xda: case 0xdc: case 0xde: return static_cast<std::uint32_t>(TakeBig(2));
        case 0xc6: case 0xdb: case 0xdd: case 0xdf: return static_cast<std::uint32_t>(TakeBig(4));
        default: Fail("bad length marker");
    }
}

std::string MsgPackReader::ReadString() {
    const auto b = PeekByte();
    std::uint32_t len;
    if (b >= 0xa0 && b <= 0xbf) {
        ++pos_;
        // Short strings keep their length in the marker's low five bits: a3 means three bytes.
        len = b & 0x1f;
    } else if (b == 0xd9 || b == 0xda || b == 0xdb) {
        ++pos_;
        len = ReadLength(b, "string");
    } else {
        Fail(std::string("expected string, found ") + MsgPackTypeName(PeekType()));
    }
    // Checked before the string is built, so a false length fails without allocating for it. The
    // result is a copy and does not depend on the input staying alive; its bytes are not checked
    // as UTF-8.
    Need(len);
    std::string s(reinterpret_cast<const char*>(data_.data() + pos_), len);
    pos_ += len;
    return s;
}

std::vector<std::uint8_t> MsgPackReader::ReadBinary() {
    const auto b = PeekByte();
    if (b != 0xc4 && b != 0xc5 && b != 0xc6) Fail(std::string("expected binary, found ") + MsgPackTypeName(PeekType()));
    ++pos_;
    auto len = ReadLength(b, "binary");
    // As for strings, the length is proved against the input before the copy; it also keeps the
    // iterators below inside data_.
    Need(len);
    std::vector<std::uint8_t> out(data_.begin() + static_cast<std::ptrdiff_t>(pos_), data_.begin() + static_cast<std::ptrdiff_t>(pos_ + len));
    pos_ += len;
    return out;
}

std::uint32_t MsgPackReader::ReadArrayHeader() {
    const auto b = PeekByte();
    std::uint32_t n;
    if (b >= 0x90 && b <= 0x9f) {
        ++pos_;
        // Up to fifteen elements are counted in the marker's low four bits: 93 means three.
        n = b & 0x0f;
    } else if (b == 0xdc || b == 0xdd) {
        ++pos_;
        n = ReadLength(b, "array");
    } else {
        Fail(std::string("expected array, found ") + MsgPackTypeName(PeekType()));
    }
    // Each element takes at least one byte, so a larger count cannot be genuine. Failing here lets
    // a caller reserve space for the count without a few bytes of input demanding gigabytes.
    if (n > Remaining()) Fail("array count " + std::to_string(n) + " exceeds the bytes left");
    return n;
}

std::uint32_t MsgPackReader::ReadMapHeader() {
    const auto b = PeekByte();
    std::uint32_t n;
    if (b >= 0x80 && b <= 0x8f) {
        ++pos_;
        n = b & 0x0f;
    } else if (b == 0xde || b == 0xdf) {
        ++pos_;
        n = ReadLength(b, "map");
    } else {
        Fail(std::string("expected map, found ") + MsgPackTypeName(PeekType()));
    }
    // A pair takes at least two bytes. The count is widened before doubling because 2^31 or more
    // pairs would wrap in 32 bits.
    if (static_cast<std::uint64_t>(n) * 2 > Remaining()) Fail("map count " + std::to_string(n) + " exceeds the bytes left");
    return n;
}

// Returns a view into the input rather than a copy, so it is valid only while the underlying bytes
// are.
std::span<const std::uint8_t> MsgPackReader::ReadRaw(std::size_t count) {
    Need(count);
    auto s = data_.subspan(pos_, count);
    pos_ += count;
    return s;
}

void MsgPackReader::Skip(int maxDepth) {
    // Each nested level passes on one less, which bounds the recursion however deep the input
    // nests. With a limit of 1 a scalar or an empty array passes, but an array with an element
    // fails.
    if (maxDepth <= 0) Fail("nesting too deep");
    const auto b = PeekByte();
    switch (PeekType()) {
        case MsgPackType::Nil: case MsgPackType::Bool: ++pos_; return;
        case MsgPackType::Integer:
            // Only this encoding can exceed the signed range, where ReadInt64 would fail on a
            // valid value.
            if (b == 0xcf) ReadUInt64();
            else ReadInt64();
            return;
        case MsgPackType::Float: ReadDouble(); return;
        case MsgPackType::String: ReadString(); return;
        case MsgPackType::Binary: ReadBinary(); return;
        case MsgPackType::Array: {
            auto n = ReadArrayHeader();
            for (std::uint32_t i = 0; i < n; ++i) Skip(maxDepth - 1);
            return;
        }
        case MsgPackType::Map: {
            auto n = ReadMapHeader();
            // Keys and values are skipped alike, each as a full value of its own.
            for (std::uint32_t i = 0; i < 2 * n; ++i) Skip(maxDepth - 1);
            return;
        }
        case MsgPackType::Extension: {
            ++pos_;
            std::size_t len;
            // The d4 to d8 markers imply the payload size; the others carry it in one, two or four
            // bytes, which TakeBig consumes here.
            switch (b) {
                case 0xd4: len = 1; break;
                case 0xd5: len = 2; break;
                case 0xd6: len = 4; break;
                case 0xd7: len = 8; break;
                case 0xd8: len = 16; break;
                case 0xc7: len = TakeBig(1); break;
                case 0xc8: len = TakeBig(2); break;
                default: len = TakeBig(4); break;
            }
            // The extra byte is the extension's type, which the length leaves out: after d6, five
            // bytes are skipped, the type and four of payload.
            Need(len + 1);
            pos_ += len + 1;
            return;
        }
    }
}

}  // namespace Core
