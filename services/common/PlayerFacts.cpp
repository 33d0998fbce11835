/*
 * Fills the device facts from the device information read with the default id file.
 */
#include "services/common/PlayerFacts.h"

#include "io/DeviceInfo.h"

namespace Services {

DeviceFacts DeviceFacts::FromSystem() {
    auto info = Io::DeviceInfo::Read(Io::DeviceInfo::DefaultIdFile());
    // runtimePlatform is not assigned below and keeps its default.
    DeviceFacts facts;
    facts.uniqueId = info.deviceUniqueIdentifier;
    facts.model = info.deviceModel;
    facts.operatingSystem = info.operatingSystem;
    facts.systemLanguage = info.systemLanguage;
    return facts;
}

}  // namespace Services
