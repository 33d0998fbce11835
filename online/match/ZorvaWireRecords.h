#pragma once
// The wire forms of the Zorva rule records carried inside match signals: options with their timer
// overrides, declarations, team scores, hand summaries and the rejoin snapshot with its bid-tracker,
// doubling and trick states. Each record is a plain run of values with no length or tags, so a
// reader must take exactly what the writer wrote. These forms are not the saved-game forms of the
// rules engine (the timer order and widths differ); keep the two apart.
//
// Every value read is range-checked: enumerations against their members, counts against the bytes
// left, hand sizes against a hand. A violation is a decoding error (Core::MsgPackError) and the signal
// carrying the record is dropped whole. Seat indexes that the match client tests itself (trick and
// bid-log seats, dealer, active seat) are passed through as read.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "online/scopes/SignalReader.h"
#include "online/scopes/SignalWriter.h"
#include "rules/zorva/ZorvaOptions.h"
#include "rules/zorva/ZorvaPlayer.h"
#include "rules/zorva/ZorvaProject.h"
#include "rules/zorva/ZorvaRevertData.h"
#include "rules/zorva/ZorvaRoundSummary.h"

namespace Multiplayer::Shared {

using NetworkScopes::SignalReader;
using NetworkScopes::SignalWriter;

// A rejoin snapshot as read: the record points at the seat handler the reader created, which the
// holder owns until a match client takes it over.
struct ZorvaRevertSnapshot {
    Game::Zorva::ZorvaRevertData data;
    std::unique_ptr<Game::Zorva::ZorvaPlayerHandler> players;
};

struct ZorvaOptionsSerializer {
    static void Serialize(SignalWriter& writer, const Game::Zorva::ZorvaOptions& options);
    static void SerializePlayTimers(SignalWriter& writer, const std::optional<Game::Zorva::ZorvaVenuePlayTimers>& timers);
    static void WriteNullableFloat(SignalWriter& writer, const std::optional<float>& value);
    static void WriteNullableInt(SignalWriter& writer, const std::optional<std::int32_t>& value);
    static Game::Zorva::ZorvaOptions Deserialize(SignalReader& reader);
    static std::optional<Game::Zorva::ZorvaVenuePlayTimers> DeserializePlayTimers(SignalReader& reader);
    static std::optional<float> ReadNullableFloat(SignalReader& reader);
    static std::optional<std::int32_t> ReadNullableInt(SignalReader& reader);
};

struct ZorvaProjectSerializer {
    // A missing declaration travels as type None with no cards.
    static void WriteZorvaProject(SignalWriter& writer, const Game::Zorva::ZorvaProject* project);
    static Game::Zorva::ZorvaProject ReadZorvaProject(SignalReader& reader);
};

struct ZorvaTeamScoresSerializer {
    static void Serialize(SignalWriter& writer, const Game::Zorva::ZorvaTeamScores& scores);
    static Game::Zorva::ZorvaTeamScores Deserialize(SignalReader& reader);
};

struct ZorvaRoundSummarySerializer {
    static void Serialize(SignalWriter& writer, const Game::Zorva::ZorvaRoundSummary& summary);
    static void WriteIntParts(SignalWriter& writer, const std::vector<std::int32_t>& parts);
    static Game::Zorva::ZorvaRoundSummary Deserialize(SignalReader& reader);
    static std::vector<std::int32_t> ReadIntParts(SignalReader& reader);
};

struct ZorvaRevertDataSerializer {
    // Throws std::invalid_argument when the snapshot has no seats or its arrays disagree in length.
    static void WriteZorvaRevertData(SignalWriter& writer, const Game::Zorva::ZorvaRevertData& data);
    static void WriteBidTrackerState(SignalWriter& writer, const Game::Zorva::ZorvaBidTrackerState& state);
    static void WriteDoublingState(SignalWriter& writer, const Game::Zorva::ZorvaDoublingState& state);
    static void WriteTrickState(SignalWriter& writer, const Game::Zorva::ZorvaTrickState& state);
    static ZorvaRevertSnapshot ReadZorvaRevertData(SignalReader& reader);
    static Game::Zorva::ZorvaBidTrackerState ReadBidTrackerState(SignalReader& reader);
    static Game::Zorva::ZorvaDoublingState ReadDoublingState(SignalReader& reader);
    static Game::Zorva::ZorvaTrickState ReadTrickState(SignalReader& reader);
};

// The forms the signal code calls.
inline void SerializeZorvaOptions(SignalWriter& w, const Game::Zorva::ZorvaOptions& v) { ZorvaOptionsSerializer::Serialize(w, v); }
inline Game::Zorva::ZorvaOptions DeserializeZorvaOptions(SignalReader& r) { return ZorvaOptionsSerializer::Deserialize(r); }
inline void SerializeZorvaProject(SignalWriter& w, const Game::Zorva::ZorvaProject* v) { ZorvaProjectSerializer::WriteZorvaProject(w, v); }
inline Game::Zorva::ZorvaProject DeserializeZorvaProject(SignalReader& r) { return ZorvaProjectSerializer::ReadZorvaProject(r); }
inline void SerializeZorvaRoundSummary(SignalWriter& w, const Game::Zorva::ZorvaRoundSummary& v) { ZorvaRoundSummarySerializer::Serialize(w, v); }
inline Game::Zorva::ZorvaRoundSummary DeserializeZorvaRoundSummary(SignalReader& r) { return ZorvaRoundSummarySerializer::Deserialize(r); }
inline void SerializeZorvaTeamScores(SignalWriter& w, const Game::Zorva::ZorvaTeamScores& v) { ZorvaTeamScoresSerializer::Serialize(w, v); }
inline Game::Zorva::ZorvaTeamScores DeserializeZorvaTeamScores(SignalReader& r) { return ZorvaTeamScoresSerializer::Deserialize(r); }
inline void SerializeZorvaRevertData(SignalWriter& w, const Game::Zorva::ZorvaRevertData& v) { ZorvaRevertDataSerializer::WriteZorvaRevertData(w, v); }
inline ZorvaRevertSnapshot DeserializeZorvaRevertData(SignalReader& r) { return ZorvaRevertDataSerializer::ReadZorvaRevertData(r); }

}  // namespace Multiplayer::Shared
