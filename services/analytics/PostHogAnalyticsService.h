/*
 * Declares a service that sends the base's events through a client it owns, with the engine's side
 * handed in as one bundle. The sender, the loop and the notifications are borrowed and must
 * outlive the service, while the timer and the view path provider are moved in.
 */
#pragma once
// The analytics service over the capture client, owning the exception reporter.
#include <memory>

#include "services/analytics/AnalyticsService.h"
#include "services/analytics/PostHogClient.h"
#include "services/analytics/PostHogExceptionEventSender.h"

namespace Services {

class PostHogAnalyticsService final : public AnalyticsService {
public:
    // Holds a unique_ptr, so it cannot be copied: pass a temporary or move it into the
    // constructor.
    struct Platform {
        IHttpSender& sender;
        Core::Loop& mainLoop;
        // When null, losing focus triggers no flush.
        Core::Event<bool>* focusChanged = nullptr;
        // When null, the last flush waits for the service's destructor.
        Core::Event<>* quitting = nullptr;
        PostHogExceptionEventSender::ViewPathProvider viewPath;
        // A null timer is accepted and means no periodic flush; a full batch, an identification or
        // a loss of focus still triggers one.
        std::unique_ptr<IFlushTimer> timer = std::make_unique<ThreadFlushTimer>();
    };

    PostHogAnalyticsService(AnalyticsServiceConfig config, PostHogClientOptions clientOptions,
                            Core::Event<const ProfileFacts&>& profileFetched, AppFacts appInfo, DeviceFacts device,
                            Platform platform);
    ~PostHogAnalyticsService() override;

    void SendUserIdentification(AnalyticsEventProperties properties) override;
    void SendEvent(const std::string& eventName, AnalyticsEventProperties* properties = nullptr) override;

    // The reference is valid only while the service lives.
    PostHogClient& Client() { return *_client; }

private:
    std::unique_ptr<PostHogClient> _client;
    std::unique_ptr<PostHogExceptionEventSender> _exceptionEventSender;
};

}  // namespace Services
