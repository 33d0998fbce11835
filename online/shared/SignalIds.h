/*
 * Gives every operation a named 32-bit constant and has the compiler check nearly all of them
 * against the name hash. The macro defined first turns each line of the list into a constant and
 * its check, and is undefined after the list so that it does not leak into files that include this
 * one. The constants at the end are written without the macro and are not checked.
 */
#pragma once
// The signal ids of the match server's operations, fixed by the server. Each was formed by the
// signal name hash, which the asserts hold them to; two operations were renamed after their ids
// were fixed, so theirs stand as given.
#include <cstdint>

#include "online/scopes/SignalHash.h"

namespace Multiplayer::Shared::SignalIds {

// The name is used twice: as the identifier of the constant and, through #name, as the text that
// is hashed. A mistyped digit or a renamed constant therefore stops the build, with the name as
// the message. The semicolon after the assert comes from the line that uses the macro.
#define ZORVA_SIGNAL_ID(name, value)          \
    inline constexpr std::int32_t name = value; \
    static_assert(NetworkScopes::SignalNameHash(#name) == (value), #name)

// Ids are signed, so a hash with its top bit set appears as a negative number: -1047305664 has the
// same 32 bits as the unsigned 3247661632. The list is sorted by character code, which puts
// OnVersionCachedModelChanged before OnlinePlayerCountReceived; the order has no effect on the
// values.
ZORVA_SIGNAL_ID(AbandonMatch, -1047305664);
ZORVA_SIGNAL_ID(AcceptMatchInvite, 432778059);
ZORVA_SIGNAL_ID(AnnounceIkka, 1466099863);
ZORVA_SIGNAL_ID(Authenticate, 2003524861);
ZORVA_SIGNAL_ID(AuthenticationTokenExpired, 1210579564);
ZORVA_SIGNAL_ID(Bid, 1891435883);
ZORVA_SIGNAL_ID(DeclareProject, 419349133);
ZORVA_SIGNAL_ID(DeclareProjectsPhaseStarted, 545966950);
ZORVA_SIGNAL_ID(Double, 1952587961);
ZORVA_SIGNAL_ID(EnterMaintenanceMode, 1852714684);
ZORVA_SIGNAL_ID(GameEnded, 1528834096);
ZORVA_SIGNAL_ID(GameServerTerminating, 660256370);
ZORVA_SIGNAL_ID(GameWillStart, -379976064);
ZORVA_SIGNAL_ID(GetOnlinePlayerCount, 1301367001);
ZORVA_SIGNAL_ID(GetPlayerStatuses, -1775104886);
ZORVA_SIGNAL_ID(HandWillRestart, -1218632026);
ZORVA_SIGNAL_ID(InitializeGame, 1605167294);
ZORVA_SIGNAL_ID(InvitePlayer, -1274996134);
ZORVA_SIGNAL_ID(JoinMatch, -1779229667);
ZORVA_SIGNAL_ID(LeaveMatch, 819672850);
ZORVA_SIGNAL_ID(MatchFound, 1878566725);
ZORVA_SIGNAL_ID(MatchRejoinAvailable, -1077771757);
ZORVA_SIGNAL_ID(MatchRejoinFailed, 1643755025);
ZORVA_SIGNAL_ID(MatchStarted, 1861755120);
ZORVA_SIGNAL_ID(MatchWillStart, 1633202969);
ZORVA_SIGNAL_ID(OnLeaveMatchGroup, -700357522);
ZORVA_SIGNAL_ID(OnMatchInvite, 204568380);
ZORVA_SIGNAL_ID(OnMatchInviteDeclined, -1274699685);
ZORVA_SIGNAL_ID(OnMatchInviteResult, 852776708);
ZORVA_SIGNAL_ID(OnMatchmakingResult, 1297279656);
ZORVA_SIGNAL_ID(OnMissionProgressIncremented, -195295508);
ZORVA_SIGNAL_ID(OnPlayerStatuses, 1920444728);
ZORVA_SIGNAL_ID(OnVersionCachedModelChanged, 1960208248);
ZORVA_SIGNAL_ID(OnlinePlayerCountReceived, 226885956);
ZORVA_SIGNAL_ID(PlayCard, 1585949326);
ZORVA_SIGNAL_ID(PlayerDidAnnounceIkka, -1458527738);
// Similar names have unrelated ids: Bid is 1891435883, PlayerDidBid -1080164103, PlayerShouldBid
// 93317653 and PlayerWillBid 1568009214. An id can't be worked out from a neighbour, so a new
// entry needs the hash of its own full name.
ZORVA_SIGNAL_ID(PlayerDidBid, -1080164103);
ZORVA_SIGNAL_ID(PlayerDidDeclareProject, 1421580807);
ZORVA_SIGNAL_ID(PlayerDidDouble, -1770710696);
ZORVA_SIGNAL_ID(PlayerDidPickSuit, -646183072);
ZORVA_SIGNAL_ID(PlayerDidPlayCard, -1588654068);
ZORVA_SIGNAL_ID(PlayerDidSkipDouble, -1635551729);
ZORVA_SIGNAL_ID(PlayerEnteredTimeout, -1584255115);
ZORVA_SIGNAL_ID(PlayerExitedTimeout, 1829309725);
ZORVA_SIGNAL_ID(PlayerJoinedGroup, 1175460287);
ZORVA_SIGNAL_ID(PlayerLeftGroup, -1417547497);
ZORVA_SIGNAL_ID(PlayerProfileChanged, -857898712);
ZORVA_SIGNAL_ID(PlayerReadied, 279640249);
ZORVA_SIGNAL_ID(PlayerShouldAnnounceIkka, -534364959);
ZORVA_SIGNAL_ID(PlayerShouldBid, 93317653);
ZORVA_SIGNAL_ID(PlayerShouldDeclareProject, 198903583);
ZORVA_SIGNAL_ID(PlayerShouldDouble, -638306757);
ZORVA_SIGNAL_ID(PlayerShouldPickSuit, -1233934016);
ZORVA_SIGNAL_ID(PlayerShouldPlayCard, -2056753224);
ZORVA_SIGNAL_ID(PlayerWillAnnounceIkka, -1305926252);
ZORVA_SIGNAL_ID(PlayerWillBid, 1568009214);
ZORVA_SIGNAL_ID(PlayerWillDeclareProject, 1226238124);
ZORVA_SIGNAL_ID(PlayerWillDouble, 1497629602);
ZORVA_SIGNAL_ID(PlayerWillPickSuit, 1229968503);
ZORVA_SIGNAL_ID(PlayerWillPlayCard, -1328486755);
ZORVA_SIGNAL_ID(PlayerWinProjectDeclaration, 1443825322);
ZORVA_SIGNAL_ID(RejectMatchInvite, -1382714178);
ZORVA_SIGNAL_ID(RejoinAfterTimeout, -489234966);
ZORVA_SIGNAL_ID(RejoinMatch, 872847804);
ZORVA_SIGNAL_ID(RevertGame, 1110489154);
ZORVA_SIGNAL_ID(RoundSummaryAdded, 1480082960);
ZORVA_SIGNAL_ID(SetComputerPlayer, 559123636);
ZORVA_SIGNAL_ID(SetServerTime, -787514457);
ZORVA_SIGNAL_ID(SitIn, 1023787395);
ZORVA_SIGNAL_ID(SitOut, -1698447734);
ZORVA_SIGNAL_ID(SkipDouble, 914491824);
ZORVA_SIGNAL_ID(SkipIkka, 307619265);
ZORVA_SIGNAL_ID(StartMatchmaking, 1276727578);
ZORVA_SIGNAL_ID(StopMatchmaking, 895751843);
ZORVA_SIGNAL_ID(SwitchTrump, -714081134);
ZORVA_SIGNAL_ID(TeamDidWinHand, -307179625);
ZORVA_SIGNAL_ID(TotalScoresChanged, 1602304487);
ZORVA_SIGNAL_ID(TrickDidEnd, 1298073233);
ZORVA_SIGNAL_ID(TrickWillEnd, -900586082);
ZORVA_SIGNAL_ID(UninvitePlayer, -364544747);
ZORVA_SIGNAL_ID(VoteStartMatch, 344096635);

#undef ZORVA_SIGNAL_ID

// Renamed operations: their ids do not follow the hash of the current names.
inline constexpr std::int32_t NotifyVelmioEvent = 2044162177;
// Passing this through the macro would stop the build, because the assert would hash the current
// name.
inline constexpr std::int32_t VelmioEventReceived = -2096761599;

}  // namespace Multiplayer::Shared::SignalIds
