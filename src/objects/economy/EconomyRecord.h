#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pondaro {

// A record could not be made: the JSON text does not parse, a record is not a JSON object, a
// list is not a list, or a time stamp is not a W3C date-time. The text names which.
class EconomyRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A read-only view of one JSON object of the economy. The fields are read once, when the
// record is made; the object itself stays with the record, untouched, for writing back.
// Nested records point into their parent's document rather than copying it.
class EconomyRecord {
public:
    using Json = nlohmann::ordered_json;
    using Node = std::shared_ptr<const Json>;

    // The very object the record was made from, with every key it had.
    const Json& toJSONObject() const { return *source_; }
    // Compact JSON of that object; numbers that are not finite are written null.
    std::string toJSONString() const;

    // A node of its own document for a value from outside; a text is decoded strictly.
    static Node own(const Json& value);
    static Node parseText(const std::string& text, const char* type);
    // The object a node stands for (a text holding one is decoded); else EconomyRecordError.
    static Node objectOf(Node node, const char* type);

protected:
    explicit EconomyRecord(Node source) : source_(std::move(source)) {}

    // The member's value, sharing this record's document; null when absent or JSON null.
    Node member(const char* key) const;
    std::optional<std::string> text(const char* key) const;
    int32_t int32(const char* key) const;
    double real(const char* key) const;
    bool boolean(const char* key) const;
    std::optional<int64_t> time(const char* key) const;
    std::optional<std::vector<std::string>> texts(const char* key) const;

    template <class X>
    std::shared_ptr<const X> record(const char* key) const {
        Node n = member(key);
        if (!n) return nullptr;
        return std::make_shared<const X>(objectOf(std::move(n), X::TYPE));
    }
    template <class X>
    std::optional<std::vector<X>> records(const char* key) const {
        Node n = member(key);
        if (!n) return std::nullopt;
        return listOf<X>(std::move(n));
    }

public:
    template <class X>
    static std::vector<X> listOf(Node list) {
        if (!list->is_array()) throw EconomyRecordError(std::string("a list of ") + X::TYPE + " is not a JSON list");
        std::vector<X> out;
        out.reserve(list->size());
        for (size_t i = 0; i < list->size(); ++i) {
            Node element(list, &(*list)[i]);
            if (element->is_null())
                throw EconomyRecordError(std::string(X::TYPE) + " " + std::to_string(i) + " of its list is null");
            out.emplace_back(objectOf(std::move(element), X::TYPE));
        }
        return out;
    }

private:
    Node source_;
};

// The entry points every record type shares: from a JSON text, from a JSON value (a text that
// holds an object is accepted too), a list from a JSON list; each throws EconomyRecordError.
// parse() is the same without the throw, for input from outside. A record that extends another
// (a store's purchase is a purchase) names it as Base and gets entry points of its own type.
template <class X, class Base = EconomyRecord>
class EconomyRecordOf : public Base {
    using R = EconomyRecord;

public:
    static X fromJSONString(const std::string& text) { return X(R::objectOf(R::parseText(text, X::TYPE), X::TYPE)); }
    static X fromJSONObject(const R::Json& value) { return X(R::objectOf(R::own(value), X::TYPE)); }
    static std::vector<X> fromJSONArray(const R::Json& list) { return R::listOf<X>(R::own(list)); }
    static std::optional<X> parse(const std::string& text, std::string* error = nullptr) {
        try {
            return fromJSONString(text);
        } catch (const EconomyRecordError& e) {
            if (error) *error = e.what();
            return std::nullopt;
        }
    }

protected:
    using Base::Base;
};

} // namespace pondaro
