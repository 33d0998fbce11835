#pragma once
// Token-level MessagePack. The writer emits either the shortest form of a value or an explicit
// fixed-width form (formats that are byte-exact need both). The reader checks every length and
// count against the bytes left and throws MsgPackError; it never reads past the end.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Core {

class MsgPackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class MsgPackType { Nil, Bool, Integer, Float, String, Binary, Array, Map, Extension };

const char* MsgPackTypeName(MsgPackType t);

class MsgPackWriter {
public:
    void WriteNil();
    void WriteBool(bool v);
    void WriteInt(std::int64_t v);    // shortest form (positive values as unsigned forms)
    void WriteUInt(std::uint64_t v);  // shortest form
    void WriteFixInt8(std::int8_t v);   // 0xd0
    void WriteFixInt16(std::int16_t v); // 0xd1
    void WriteFixInt32(std::int32_t v); // 0xd2
    void WriteFixInt64(std::int64_t v); // 0xd3
    void WriteFixUInt8(std::uint8_t v);   // 0xcc
    void WriteFixUInt16(std::uint16_t v); // 0xcd
    void WriteFixUInt32(std::uint32_t v); // 0xce
    void WriteFixUInt64(std::uint64_t v); // 0xcf
    void WriteFloat(float v);   // 0xca
    void WriteDouble(double v); // 0xcb
    void WriteString(std::string_view v);
    void WriteBinary(std::span<const std::uint8_t> v);
    void WriteArrayHeader(std::uint32_t count);
    void WriteMapHeader(std::uint32_t count);
    void WriteExtension(std::int8_t type, std::span<const std::uint8_t> data);
    void WriteRaw(std::span<const std::uint8_t> bytes);

    const std::vector<std::uint8_t>& Bytes() const { return buffer_; }
    std::vector<std::uint8_t> Take() { return std::move(buffer_); }
    std::size_t Size() const { return buffer_.size(); }
    void Clear() { buffer_.clear(); }  // keeps the capacity, so a reused writer does not reallocate
    void Reserve(std::size_t bytes) { buffer_.reserve(bytes); }

private:
    std::vector<std::uint8_t> buffer_;
};

class MsgPackReader {
public:
    explicit MsgPackReader(std::span<const std::uint8_t> data) : data_(data) {}

    MsgPackType PeekType() const;
    std::uint8_t PeekByte() const;
    bool AtEnd() const { return pos_ >= data_.size(); }
    std::size_t Position() const { return pos_; }
    std::size_t Remaining() const { return data_.size() - pos_; }

    void ReadNil();
    bool TryReadNil();  // consumes a nil and answers true; otherwise leaves the input as it is
    bool ReadBool();
    std::int64_t ReadInt64();    // any integer form that fits
    std::uint64_t ReadUInt64();  // any non-negative integer form
    std::int32_t ReadInt32();    // range-checked
    std::int16_t ReadInt16();
    std::uint8_t ReadUInt8();
    std::uint16_t ReadUInt16();
    std::uint32_t ReadUInt32();
    // Reads an integer and checks it lies in [min, max]; `what` names it in the error.
    std::int64_t ReadIntInRange(std::int64_t min, std::int64_t max, std::string_view what);
    double ReadDouble();  // float, double, or an integer form
    float ReadFloat();
    std::string ReadString();
    std::vector<std::uint8_t> ReadBinary();
    // Counts are checked against the bytes left (each element takes at least one byte).
    std::uint32_t ReadArrayHeader();
    std::uint32_t ReadMapHeader();
    // Skips one whole value, nested at most `maxDepth` deep.
    void Skip(int maxDepth = 64);
    std::span<const std::uint8_t> ReadRaw(std::size_t count);

    [[noreturn]] void Fail(std::string_view message) const;

private:
    std::uint8_t Take();
    std::uint64_t TakeBig(std::size_t bytes);
    void Need(std::size_t bytes) const;
    std::uint32_t ReadLength(std::uint8_t marker, std::string_view what);

    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
};

}  // namespace Core
