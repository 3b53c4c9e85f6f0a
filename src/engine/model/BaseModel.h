#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pondaro {

// A stored value of the wrong kind (a text where a number belongs); names the record and key.
class BlobFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A saved record: its stored properties come from a small property table the subclass answers,
// and the base turns the record into JSON, fills a fresh one from JSON, and reports each change
// of a loaded record to the model manager under the blob that holds it.
class BaseModel {
public:
    using Ptr = std::shared_ptr<BaseModel>;
    using List = std::vector<Ptr>;
    using Hash = std::map<std::string, Ptr>;
    // Makes a record of one class with the owner's user id and blob name.
    using RecordClass =
        std::function<Ptr(const std::optional<std::string>& userId, const std::optional<std::string>& blobName)>;

    explicit BaseModel(std::optional<std::string> userId = std::nullopt,
                       std::optional<std::string> blobName = std::nullopt);
    virtual ~BaseModel() = default;
    BaseModel(const BaseModel&) = delete;
    BaseModel& operator=(const BaseModel&) = delete;

    // The property table.
    virtual std::vector<std::string> getPropNames() const { return {}; }
    virtual RecordClass getPropClass(const std::string& name) const { return nullptr; }
    virtual RecordClass getValueClass(const std::string& name) const { return nullptr; }
    virtual bool isArray(const std::string& name) const { return false; }
    virtual bool isHash(const std::string& name) const { return false; }
    virtual bool hasDefault(const std::string& name) const { return false; }
    // The most entries a list or map property may bring in: a copy beyond what the game can
    // hold is refused whole before any of it is built.
    virtual size_t maxEntries(const std::string& name) const { return SIZE_MAX; }

    // Fills a freshly made record from an object keyed by property name (null reads as {}), then
    // marks it loaded. Throws BlobFormatError for a value of the wrong kind.
    virtual void unserialize(const nlohmann::ordered_json& data);
    virtual nlohmann::ordered_json serialize() const;

    virtual bool isDirty() const { return m_dirty; }
    virtual void clearDirtyFlag() { m_dirty = false; }
    virtual void setDirtyFlag() { m_dirty = true; }
    // Told by the storage handler once the copy last taken by a save is on the server (not on
    // the device only).
    virtual void markStored() {}

    bool isLoaded() const { return m_loaded; }
    const std::optional<std::string>& userId() const { return m_userId; }
    const std::optional<std::string>& blobName() const { return m_blobName; }

    // Property access by name, used by serialize/unserialize. Plain values answer null when
    // the property holds none; list and map properties are reached in place.
    virtual nlohmann::ordered_json getPlain(const std::string& name) const { return nullptr; }
    virtual void setPlain(const std::string& name, const nlohmann::ordered_json& value) {}
    virtual List* listProp(const std::string& name) { return nullptr; }
    virtual Hash* hashProp(const std::string& name) { return nullptr; }
    virtual Ptr getRecordProp(const std::string& name) const { return nullptr; }
    virtual void setRecordProp(const std::string& name, Ptr record) {}

protected:
    // Every setter of a stored property calls this with "Class.property".
    virtual void markDirty(const std::string& location);

    // Helpers for the subclasses' plain properties: a stored value of the wrong kind is a
    // BlobFormatError naming where.
    static int32_t readInt(const nlohmann::ordered_json& v, const char* where);
    static bool readBool(const nlohmann::ordered_json& v, const char* where);
    static std::string readText(const nlohmann::ordered_json& v, const char* where);

    std::optional<std::string> m_userId;
    std::optional<std::string> m_blobName;
    bool m_loaded = false;
    bool m_dirty = false;

private:
    const List* listPropConst(const std::string& name) const { return const_cast<BaseModel*>(this)->listProp(name); }
    const Hash* hashPropConst(const std::string& name) const { return const_cast<BaseModel*>(this)->hashProp(name); }
};

// The factory for RecordClass.
template <class T>
BaseModel::RecordClass recordClass() {
    return [](const std::optional<std::string>& userId, const std::optional<std::string>& blobName) {
        return std::static_pointer_cast<BaseModel>(std::make_shared<T>(userId, blobName));
    };
}

} // namespace pondaro
