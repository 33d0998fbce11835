// The match server's messages: the signal reader under every match wire record the client decodes.
#include "FuzzInput.h"
#include "core/MsgPack.h"
#include "online/match/ZorvaWireRecords.h"
#include "online/scopes/SignalReader.h"
#include "online/shared/CardSerializer.h"
#include "online/shared/GameUser.h"
#include "online/shared/PlayerStatusCollection.h"
#include "rules/common/Card.h"

using namespace Multiplayer::Shared;
using NetworkScopes::SignalReader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The pick byte is read before a reader exists, so an empty input has to leave here. A single
    // byte still runs, with an empty message.
    if (size == 0) return 0;
    // The first byte picks the record; the rest is the message.
    const std::uint8_t pick = data[0];
    const auto bytes = Fuzz::Bytes(data + 1, size - 1);
    using Read = void (*)(SignalReader&);
    // Lambdas without captures convert to plain function pointers, which lets readers with
    // different return types share one table. The order is part of the input format: an entry
    // inserted in the middle changes which record a stored input reaches.
    static const Read reads[] = {
        [](SignalReader& r) { DeserializeZorvaOptions(r); },
        [](SignalReader& r) { DeserializeZorvaProject(r); },
        [](SignalReader& r) { DeserializeZorvaRoundSummary(r); },
        [](SignalReader& r) { DeserializeZorvaTeamScores(r); },
        [](SignalReader& r) { DeserializeZorvaRevertData(r); },
        [](SignalReader& r) { ZorvaRevertDataSerializer::ReadBidTrackerState(r); },
        [](SignalReader& r) { ZorvaRevertDataSerializer::ReadDoublingState(r); },
        [](SignalReader& r) { ZorvaRevertDataSerializer::ReadTrickState(r); },
        [](SignalReader& r) { DeserializeCard<Game::Common::Card>(r); },
        [](SignalReader& r) { DeserializeCardBundle<Game::Common::Card>(r); },
        [](SignalReader& r) { DeserializeGameUser(r); },
        [](SignalReader& r) { DeserializePlayerStatusCollection(r); },
        [](SignalReader& r) {
            // The plain values are read one after another from the same reader, so an error in one
            // ends the rest of this entry.
            r.ReadDateTime();
            r.ReadString();
            r.ReadInt32();
            r.ReadFloat();
            r.ReadBoolean();
        },
    };
    try {
        SignalReader r(bytes);
        // The remainder keeps the index inside the table: with 13 entries, a first byte of 14
        // picks entry 1.
        reads[pick % std::size(reads)](r);
    } catch (const Core::MsgPackError&) {
    }
    return 0;
}
