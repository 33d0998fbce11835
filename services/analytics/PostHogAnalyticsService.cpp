/*
 * Connects the analytics events to the capture client and to an exception reporter that sends
 * through the same SendEvent. Events and identifications both take their distinct id from the
 * base's current userId at the moment of the call. The client is built before the reporter and
 * destroyed after it, because the reporter's callback ends in the client.
 */
#include "services/analytics/PostHogAnalyticsService.h"

namespace Services {

PostHogAnalyticsService::PostHogAnalyticsService(AnalyticsServiceConfig config, PostHogClientOptions clientOptions,
                                                 Core::Event<const ProfileFacts&>& profileFetched, AppFacts appInfo,
                                                 DeviceFacts device, Platform platform)
    : AnalyticsService(profileFetched, std::move(appInfo), std::move(device)) {
    _client = std::make_unique<PostHogClient>(std::move(config.apiKey), std::move(clientOptions), platform.sender,
                                              platform.mainLoop, platform.focusChanged, platform.quitting,
                                              std::move(platform.timer));
    _exceptionEventSender = std::make_unique<PostHogExceptionEventSender>(
        [this](const std::string& name, AnalyticsEventProperties& properties) { SendEvent(name, &properties); },
        platform.mainLoop, std::move(platform.viewPath));
}

PostHogAnalyticsService::~PostHogAnalyticsService() {
    // The reporter goes first: no report may reach a client that is gone.
    _exceptionEventSender.reset();
    // Destroying the client disposes it, which can block for the last flush unless quitting has
    // already done that.
    _client.reset();
}

void PostHogAnalyticsService::SendUserIdentification(AnalyticsEventProperties properties) {
    // Nests the user's data under one "$set" key: for user 42 the event has distinct id "42" and a
    // single property holding the whole map.
    _client->Identify(DistinctId(), AnalyticsEventProperties{{"$set", std::move(properties)}});
}

void PostHogAnalyticsService::SendEvent(const std::string& eventName, AnalyticsEventProperties* properties) {
    _client->Capture(DistinctId(), eventName, properties);
}

}  // namespace Services
