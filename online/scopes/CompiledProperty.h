#pragma once
// A getter and a setter bound once to one member of a record, for serializers that must set a
// member the record does not expose. C++ has no reflection: the member is named by a pointer.
#include <functional>
#include <string>
#include <utility>

namespace NetworkScopes {

template <class TInstance, class TValue>
class CompiledProperty {
public:
    std::function<TValue(const TInstance&)> Getter;
    std::function<void(TInstance&, TValue)> Setter;

    CompiledProperty(std::string name, std::function<TValue(const TInstance&)> getter, std::function<void(TInstance&, TValue)> setter)
        : Getter(std::move(getter)), Setter(std::move(setter)), name_(std::move(name)) {}

    // Binds to a data member of any visibility (the caller must be able to name it).
    template <class M>
    static CompiledProperty FromMember(std::string name, M TInstance::*member) {
        return CompiledProperty(
            std::move(name), [member](const TInstance& i) { return static_cast<TValue>(i.*member); },
            [member](TInstance& i, TValue v) { i.*member = static_cast<M>(std::move(v)); });
    }

    TValue Get(const TInstance& instance) const { return Getter(instance); }
    void Set(TInstance& instance, TValue value) const { Setter(instance, std::move(value)); }
    const std::string& Name() const { return name_; }

private:
    std::string name_;
};

// Base of a hand-written record serializer. Property() only declares which members the serializer
// covers (for readers of the code); it does nothing at run time.
template <class T>
class NetworkCustomSerializer {
protected:
    static void Property(const char* /*propertyName*/) {}
    template <class F>
    static void Property(F&& /*selector*/) {}
};

}  // namespace NetworkScopes
