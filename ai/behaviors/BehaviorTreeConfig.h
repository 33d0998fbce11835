#pragma once
// The shipped tree as an asset: the active tree's bytes, saved versions and the active version id.
// Load caches one tree per tree asset and stamps it with a version identity (names and a SHA-256
// of the bytes).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ai/behaviors/BehaviorTree.h"
#include "ai/behaviors/BehaviorTreeSerializer.h"

namespace Game::Libs::Behaviors {

// A named block of bytes with a stable identity.
class BinaryAsset {
public:
    BinaryAsset(std::string name, std::string identity) : name_(std::move(name)), identity_(std::move(identity)) {}
    virtual ~BinaryAsset() = default;
    const std::string& Name() const { return name_; }
    const std::string& Identity() const { return identity_; }
    virtual std::vector<std::uint8_t> Bytes() const = 0;

private:
    std::string name_;
    std::string identity_;
};

class MemoryBinaryAsset : public BinaryAsset {
public:
    MemoryBinaryAsset(std::string name, std::string identity, std::vector<std::uint8_t> bytes)
        : BinaryAsset(std::move(name), std::move(identity)), bytes_(std::move(bytes)) {}
    std::vector<std::uint8_t> Bytes() const override { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// Reads its file on every call; the identity is the path. A missing file reads as an error.
class FileBinaryAsset : public BinaryAsset {
public:
    explicit FileBinaryAsset(const std::string& path);
    std::vector<std::uint8_t> Bytes() const override;

private:
    std::string path_;
};

struct BehaviorTreeVersion {
    std::string id;
    std::string displayName;
    std::shared_ptr<BinaryAsset> treeAsset;
    std::string createdAtUtc;
    std::string note;
    const std::string& Id() const { return id; }
    const std::string& DisplayName() const { return displayName; }
    const std::shared_ptr<BinaryAsset>& TreeAsset() const { return treeAsset; }
    const std::string& CreatedAtUtc() const { return createdAtUtc; }
    const std::string& Note() const { return note; }
};

class BehaviorTreeConfig {
public:
    BehaviorTreeConfig(std::string name, const TypeRegistry& registry) : name_(std::move(name)), registry_(&registry) {}

    std::shared_ptr<BinaryAsset> behaviorTreeAsset;
    std::vector<BehaviorTreeVersion> versions;
    std::string activeVersionId;

    const std::string& Name() const { return name_; }
    const std::shared_ptr<BinaryAsset>& ActiveTreeAsset() const { return behaviorTreeAsset; }
    const std::vector<BehaviorTreeVersion>& Versions() const { return versions; }
    const std::string& ActiveVersionId() const { return activeVersionId; }
    const TypeRegistry& Registry() const { return *registry_; }

    // Null when the asset holds no tree asset, or when its bytes encode no tree.
    std::shared_ptr<BehaviorTree> Load(bool cached, const SerializerConfigure& configure = {});

private:
    std::string name_;
    const TypeRegistry* registry_;
    std::string loadedBehaviorTreeId;
    std::shared_ptr<BehaviorTree> _loadedBehaviorTree;
};

}  // namespace Game::Libs::Behaviors
