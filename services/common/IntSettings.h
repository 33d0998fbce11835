#pragma once
// The stored integer settings the services keep (the rating counters). The shell passes its settings
// store through IntSettingsAdapter; tests use MemoryIntSettings.
#include <map>
#include <string>
#include <string_view>

namespace Services {

class IIntSettings {
public:
    virtual ~IIntSettings() = default;
    virtual int GetInt(std::string_view key, int defaultValue) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
};

// Any store with GetInt(key, default) and SetInt(key, value), such as the engine's settings store.
template <class Store>
class IntSettingsAdapter final : public IIntSettings {
public:
    explicit IntSettingsAdapter(Store& store) : store_(store) {}
    int GetInt(std::string_view key, int defaultValue) const override { return store_.GetInt(key, defaultValue); }
    void SetInt(std::string_view key, int value) override { store_.SetInt(key, value); }

private:
    Store& store_;
};

class MemoryIntSettings final : public IIntSettings {
public:
    int GetInt(std::string_view key, int defaultValue) const override {
        auto it = values_.find(key);
        return it == values_.end() ? defaultValue : it->second;
    }
    void SetInt(std::string_view key, int value) override { values_[std::string(key)] = value; }
    bool HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

private:
    std::map<std::string, int, std::less<>> values_;
};

}  // namespace Services
