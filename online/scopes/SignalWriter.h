#pragma once
// Builds one outgoing message: a plain run of MessagePack values (channel, then a signal id and the
// arguments, or a system message's fields). Integers take their shortest form whatever their width.
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/MsgPack.h"
#include "online/scopes/NetworkDateTime.h"
#include "online/scopes/ScopeChannel.h"
#include "online/scopes/ScopeIdentifier.h"

namespace NetworkScopes {

class SignalWriter {
public:
    static constexpr std::size_t DefaultCapacity = 256;

    explicit SignalWriter(std::size_t capacity = DefaultCapacity);
    // Writes into a caller-owned buffer (the transport reuses one for every ping).
    explicit SignalWriter(Core::MsgPackWriter& buffer);
    SignalWriter(SignalWriter&&) noexcept = default;
    SignalWriter& operator=(SignalWriter&&) noexcept = default;

    static SignalWriter CreateWithChannel(ScopeChannel channel, std::size_t capacity = DefaultCapacity);
    static SignalWriter CreateWithChannelAndSignalID(ScopeChannel channel, std::int32_t signalID);

    void Write(bool v) { w_->WriteBool(v); }
    void Write(std::int8_t v) { w_->WriteInt(v); }
    void Write(std::uint8_t v) { w_->WriteUInt(v); }
    void Write(std::int16_t v) { w_->WriteInt(v); }
    void Write(std::uint16_t v) { w_->WriteUInt(v); }
    void Write(char16_t v) { w_->WriteUInt(static_cast<std::uint16_t>(v)); }
    void Write(std::int32_t v) { w_->WriteInt(v); }
    void Write(std::uint32_t v) { w_->WriteUInt(v); }
    void Write(std::int64_t v) { w_->WriteInt(v); }
    void Write(std::uint64_t v) { w_->WriteUInt(v); }
    void Write(float v) { w_->WriteFloat(v); }
    void Write(double v) { w_->WriteDouble(v); }
    void Write(std::string_view v) { w_->WriteString(v); }
    void Write(const std::string& v) { w_->WriteString(v); }
    void Write(const char* v) {
        if (v) w_->WriteString(v);
        else w_->WriteNil();
    }
    // An absent text is nil.
    void Write(const std::optional<std::string>& v) {
        if (v) w_->WriteString(*v);
        else w_->WriteNil();
    }
    void Write(const DateTime& v) { w_->WriteInt(v.ToBinary()); }
    template <class E>
        requires std::is_enum_v<E>
    void Write(E v) {
        Write(static_cast<std::underlying_type_t<E>>(v));
    }
    void WriteScopeChannel(ScopeChannel c) { Write(c.channelId); }
    void WriteScopeIdentifier(ScopeIdentifier s) { Write(s.value); }

    // An int32 element count, then each element with `writeOne(writer, element)`.
    template <class T, class F>
    void WriteArray(std::span<const T> items, F&& writeOne) {
        Write(static_cast<std::int32_t>(items.size()));
        for (const auto& item : items) writeOne(*this, item);
    }
    template <class T>
    void WriteArray(const std::vector<T>& items) {
        WriteArray(std::span<const T>(items), [](SignalWriter& w, const T& v) { w.Write(v); });
    }
    // A "present" flag, then the value when present.
    template <class T>
    void WriteOptional(const std::optional<T>& v) {
        Write(v.has_value());
        if (v) Write(*v);
    }

    // The bytes written so far (valid until the next write).
    std::span<const std::uint8_t> Data() const { return w_->Bytes(); }
    std::span<const std::uint8_t> AsReadOnlyMemory() const { return Data(); }
    std::vector<std::uint8_t> ToArraySegment() const { return w_->Bytes(); }
    std::size_t Size() const { return w_->Size(); }

private:
    std::unique_ptr<Core::MsgPackWriter> own_;
    Core::MsgPackWriter* w_;
};

}  // namespace NetworkScopes
