#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/model/BaseModel.h"

namespace pondaro {

// A saved record whose properties are one table: key, member and (for lists and maps) the class
// of its records, in the order they are written. The property table of BaseModel, the plain
// values' reads with their type errors, and the setters' change reports ("Class.key") all come
// from it, so a field is named once. The model gives the table:
//     static const FieldTable<PowerUp>& fields() {
//         static const FieldTable<PowerUp> t("PowerUp", {{"name", &PowerUp::name_}, {"value", &PowerUp::value_}});
//         return t;
//     }
// A key without a member is the model's own: it answers getPlain/setPlain for it first.
template <class T>
struct FieldTable {
    using Member = std::variant<std::monostate, int32_t T::*, bool T::*, std::string T::*, BaseModel::List T::*,
                                BaseModel::Hash T::*>;
    struct Field {
        // plainList: an own field stored as a list of plain values.
        Field(const char* key, Member member = std::monostate(), BaseModel::RecordClass records = nullptr,
              bool plainList = false)
            : key(key), member(member), records(std::move(records)), plainList(plainList) {}

        const char* key;
        Member member;
        BaseModel::RecordClass records;
        bool plainList;
        std::string location;
    };

    FieldTable(const char* model, std::vector<Field> list) : fields(std::move(list)) {
        for (auto& f : fields) {
            f.location = std::string(model) + "." + f.key;
            names.push_back(f.key);
        }
    }
    const Field* find(const std::string& key) const {
        for (const auto& f : fields)
            if (key == f.key) return &f;
        return nullptr;
    }
    const Field& of(const Member& member) const {
        for (const auto& f : fields)
            if (f.member == member) return f;
        throw std::logic_error("a member missing from its model's field table");
    }

    std::vector<Field> fields;
    std::vector<std::string> names;
};

template <class T>
class FieldModel : public BaseModel {
public:
    using BaseModel::BaseModel;

    std::vector<std::string> getPropNames() const override { return T::fields().names; }
    RecordClass getPropClass(const std::string& name) const override {
        auto* f = T::fields().find(name);
        return f && std::holds_alternative<List T::*>(f->member) ? f->records : nullptr;
    }
    RecordClass getValueClass(const std::string& name) const override {
        auto* f = T::fields().find(name);
        return f && std::holds_alternative<Hash T::*>(f->member) ? f->records : nullptr;
    }
    bool isArray(const std::string& name) const override {
        auto* f = T::fields().find(name);
        return f && (f->plainList || std::holds_alternative<List T::*>(f->member));
    }
    bool isHash(const std::string& name) const override {
        auto* f = T::fields().find(name);
        return f && std::holds_alternative<Hash T::*>(f->member);
    }
    bool hasDefault(const std::string&) const override { return true; }

    nlohmann::ordered_json getPlain(const std::string& name) const override {
        auto* f = T::fields().find(name);
        if (!f) return nullptr;
        const T& self = static_cast<const T&>(*this);
        if (auto* m = std::get_if<int32_t T::*>(&f->member)) return self.*(*m);
        if (auto* m = std::get_if<bool T::*>(&f->member)) return self.*(*m);
        if (auto* m = std::get_if<std::string T::*>(&f->member)) return self.*(*m);
        return nullptr;
    }
    void setPlain(const std::string& name, const nlohmann::ordered_json& value) override {
        auto* f = T::fields().find(name);
        if (!f) return;
        const char* where = f->location.c_str();
        if (auto* m = std::get_if<int32_t T::*>(&f->member)) assign(*m, readInt(value, where));
        if (auto* m = std::get_if<bool T::*>(&f->member)) assign(*m, readBool(value, where));
        if (auto* m = std::get_if<std::string T::*>(&f->member)) assign(*m, readText(value, where));
    }
    List* listProp(const std::string& name) override {
        auto* f = T::fields().find(name);
        auto* m = f ? std::get_if<List T::*>(&f->member) : nullptr;
        return m ? &(static_cast<T&>(*this).*(*m)) : nullptr;
    }
    Hash* hashProp(const std::string& name) override {
        auto* f = T::fields().find(name);
        auto* m = f ? std::get_if<Hash T::*>(&f->member) : nullptr;
        return m ? &(static_cast<T&>(*this).*(*m)) : nullptr;
    }

protected:
    // Sets a tabled member and reports the change.
    template <class V>
    void assign(V T::*member, V value) {
        static_cast<T&>(*this).*member = std::move(value);
        markDirty(T::fields().of(member).location);
    }
    // Reports a change of an own field, by key.
    void changed(const char* key) {
        auto* f = T::fields().find(key);
        if (!f) throw std::logic_error(std::string("no field ") + key + " in its model's table");
        markDirty(f->location);
    }

    // Typed views of the list and map members.
    template <class R>
    std::vector<std::shared_ptr<R>> listOf(List T::*member) const {
        const List& list = static_cast<const T&>(*this).*member;
        std::vector<std::shared_ptr<R>> out;
        out.reserve(list.size());
        for (const auto& e : list) out.push_back(std::static_pointer_cast<R>(e));
        return out;
    }
    template <class R>
    void setListOf(List T::*member, const std::vector<std::shared_ptr<R>>& list) {
        assign(member, List(list.begin(), list.end()));
    }
    template <class R>
    std::map<std::string, std::shared_ptr<R>> hashOf(Hash T::*member) const {
        std::map<std::string, std::shared_ptr<R>> out;
        for (const auto& [k, v] : static_cast<const T&>(*this).*member) out.emplace(k, std::static_pointer_cast<R>(v));
        return out;
    }
    template <class R>
    void setHashOf(Hash T::*member, const std::map<std::string, std::shared_ptr<R>>& map) {
        assign(member, Hash(map.begin(), map.end()));
    }
    template <class R>
    std::shared_ptr<R> entryOf(Hash T::*member, const std::string& key) const {
        const Hash& hash = static_cast<const T&>(*this).*member;
        auto it = hash.find(key);
        return it == hash.end() ? nullptr : std::static_pointer_cast<R>(it->second);
    }
    void setEntryOf(Hash T::*member, const std::string& key, Ptr record) {
        (static_cast<T&>(*this).*member)[key] = std::move(record);
        markDirty(T::fields().of(member).location);
    }
};

} // namespace pondaro
