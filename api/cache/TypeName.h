#pragma once
// The names of record types as the disk cache and the fetch log know them. Cache files of earlier runs
// are found by these names, so they are written out per record rather than taken from the compiler.
#include <memory>
#include <string>
#include <vector>

#include "core/NSJson.h"

namespace API::Client {

template <class T>
struct RecordTypeName {
    static std::string Get() { return Core::Detail::ShortTypeName(typeid(T)); }
};
template <class T>
struct RecordTypeName<std::vector<T>> {
    static std::string Get() { return RecordTypeName<T>::Get(); }
};
template <class T>
struct RecordTypeName<std::shared_ptr<T>> {
    static std::string Get() { return RecordTypeName<T>::Get(); }
};

}  // namespace API::Client

// The record's own name, without its namespace.
#define ZORVA_RECORD_TYPE_NAME(Namespace, Type)                \
    template <>                                                \
    struct API::Client::RecordTypeName<Namespace::Type> {      \
        static std::string Get() { return #Type; }             \
    };
