#pragma once
// A dictionary kept alongside the two parallel arrays an asset stores: the arrays are rebuilt from
// the dictionary before storing and read into it after loading.
#include <cstddef>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Velmo::Frontend {

template <class K, class V>
class SerializedDictionary {
public:
    const V& operator[](const K& key) const {
        auto it = dictionary_.find(key);
        if (it == dictionary_.end()) throw std::out_of_range("The given key was not present in the dictionary.");
        return it->second;
    }
    void Set(const K& key, V value) {
        dictionary_[key] = std::move(value);
        isDirty_ = true;
    }
    bool TryGetValue(const K& key, V& value) const {
        auto it = dictionary_.find(key);
        if (it == dictionary_.end()) return false;
        value = it->second;
        return true;
    }
    bool ContainsKey(const K& key) const { return dictionary_.count(key) > 0; }
    void Add(const K& key, V value) {
        if (ContainsKey(key)) throw std::invalid_argument("An item with the same key has already been added.");
        dictionary_.emplace(key, std::move(value));
        isDirty_ = true;
    }
    bool Remove(const K& key) {
        const bool removed = dictionary_.erase(key) > 0;
        isDirty_ = true;
        return removed;
    }
    // Stores the value of `existingKey` also under `newKey`; throws when `existingKey` is absent.
    void OverrideKey(const K& existingKey, const K& newKey) {
        V value = (*this)[existingKey];
        dictionary_[newKey] = std::move(value);
        isDirty_ = true;
    }
    void OverrideKeyAndValue(const K& existingKey, const K& newKey, V newValue) {
        OverrideKey(existingKey, newKey);
        dictionary_[newKey] = std::move(newValue);
    }

    std::size_t Count() const { return dictionary_.size(); }
    const std::map<K, V>& Dictionary() const { return dictionary_; }
    std::vector<K> KeysCollection() const {
        std::vector<K> out;
        for (const auto& [k, v] : dictionary_) out.push_back(k);
        return out;
    }
    std::vector<V> ValuesCollection() const {
        std::vector<V> out;
        for (const auto& [k, v] : dictionary_) out.push_back(v);
        return out;
    }

    // The stored arrays, rebuilt from the dictionary first when out of date.
    const std::vector<K>& Keys() {
        if (isDirty_ || !keys_) Rebuild();
        return *keys_;
    }
    const std::vector<V>& Values() {
        if (isDirty_ || !values_) Rebuild();
        return *values_;
    }
    // By position: the stored value array as last loaded or rebuilt; the dictionary is not touched.
    const V& ValueAt(std::size_t index) const {
        if (!values_ || index >= values_->size()) throw std::out_of_range("Index was outside the bounds of the array.");
        return (*values_)[index];
    }
    void SetValueAt(std::size_t index, V value) {
        if (!values_ || index >= values_->size()) throw std::out_of_range("Index was outside the bounds of the array.");
        (*values_)[index] = std::move(value);
    }

    // Before the asset is stored: arrays of length Count, in the dictionary's order.
    void OnBeforeSerialize() {
        Rebuild();
    }
    // After the asset is loaded: the dictionary from the arrays, a repeated key keeping the later value.
    // Pairs beyond the shorter array are ignored.
    void OnAfterDeserialize() {
        dictionary_.clear();
        if (keys_) {
            const std::size_t n = values_ ? std::min(keys_->size(), values_->size()) : 0;
            for (std::size_t i = 0; i < n; ++i) dictionary_[(*keys_)[i]] = (*values_)[i];
        }
        isDirty_ = false;
    }
    // The stored form as the engine loads it.
    void LoadArrays(std::vector<K> keys, std::vector<V> values) {
        keys_ = std::move(keys);
        values_ = std::move(values);
        OnAfterDeserialize();
    }
    bool isDirty() const { return isDirty_; }

private:
    void Rebuild() {
        keys_.emplace();
        values_.emplace();
        keys_->reserve(dictionary_.size());
        values_->reserve(dictionary_.size());
        for (const auto& [k, v] : dictionary_) {
            keys_->push_back(k);
            values_->push_back(v);
        }
        isDirty_ = false;
    }
    std::map<K, V> dictionary_;
    std::optional<std::vector<K>> keys_;
    std::optional<std::vector<V>> values_;
    bool isDirty_ = false;
};

}  // namespace Velmo::Frontend
