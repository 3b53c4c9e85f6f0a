/*
 * Turns the raw JSON payloads of the economy callbacks into typed calls on virtual handlers. The
 * constructor passes one lambda per callback to the base class by position, so their order has to
 * match that constructor's parameters. Lambdas that need a record unwrap the payload, parse it and
 * pass on both the record and the whole payload; a parse failure goes to onMalformedPayload
 * instead of the handler. The static helpers at the end read error texts and codes out of payloads
 * whose shape may vary.
 */
#include "manager/store/GameEconomyDelegate.h"

#include <cmath>
#include <functional>
#include <stdexcept>

#include "objects/economy/Purchase.h"
#include "objects/economy/RealMoneyPurchase.h"
#include "objects/economy/TransactionRecord.h"
#include "platform/JsonWriter.h"
#include "platform/ScriptValue.h"

namespace pondaro {

namespace {

using Json = nlohmann::ordered_json;

// Throwing at call time, instead of declaring the handlers pure virtual, means a subclass that
// leaves one out still compiles and fails only when that callback arrives.
[[noreturn]] void unimplemented(const char* name) {
    throw std::logic_error(std::string(name) + " must be implemented by a subclass");
}

} // namespace

// Each wrapper reaches the handler through the object, so a subclass's override runs.
GameEconomyDelegate::GameEconomyDelegate()
    : EconomyDelegate(
          [this](const Json& p) {
              // The optional lets the record be built inside the try and used after it. The
              // handler call stays outside, so an EconomyRecordError thrown by the handler itself
              // is not mistaken for a malformed payload.
              std::optional<TransactionRecord> t;
              try {
                  t.emplace(TransactionRecord::fromJSONObject(getReturnData(p)));
              } catch (const EconomyRecordError& e) {
                  // An override of onMalformedPayload may return normally; the return here then
                  // keeps the empty optional from being dereferenced below.
                  return onMalformedPayload("onTransactionFailed", e.what(), p);
              }
              onTransactionFailed(*t, p);
          },
          [this](const Json& p) {
              std::optional<TransactionRecord> t;
              try {
                  t.emplace(TransactionRecord::fromJSONObject(getReturnData(p)));
              } catch (const EconomyRecordError& e) {
                  return onMalformedPayload("onTransactionWarning", e.what(), p);
              }
              onTransactionWarning(*t, p);
          },
          [this](const Json& p) {
              std::optional<RealMoneyPurchase> r;
              try {
                  r.emplace(RealMoneyPurchase::fromJSONObject(getReturnData(p)));
              } catch (const EconomyRecordError& e) {
                  // The handler name is plain text, so renaming the method does not update it.
                  return onMalformedPayload("handlePurchase", e.what(), p);
              }
              handlePurchase(*r, p);
          },
          [this](const Json& p) {
              std::optional<Purchase> r;
              try {
                  r.emplace(Purchase::fromJSONObject(getReturnData(p)));
              } catch (const EconomyRecordError& e) {
                  return onMalformedPayload("onPurchaseFinished", e.what(), p);
              }
              onPurchaseFinished(*r, p);
          },
          [this](const Json& p) { onPurchaseWarning(p); }, [this](const Json& p) { onPurchaseError(p); },
          [this](const Json& p) { onPurchaseCancel(p); },
          [this](const Json&) { onRestoreNonConsumablePurchasesInitiated(); },
          [this](const Json& p) {
              // Refers into p without copying, which holds because p outlives this call.
              const Json& d = getReturnData(p);
              // Stays empty for a string, null, object or fractional number; the handler still
              // runs and can read the payload itself.
              std::optional<int64_t> code;
              if (d.is_number_integer()) {
                  code = d.get<int64_t>();
              } else if (d.is_number_float()) {
                  double v = d.get<double>();
                  // Accepts a float only when it is whole: 3.0 gives 3, while 3.5 leaves the code
                  // empty. The bound lies just under the int64_t maximum of about 9.22e18, since
                  // casting a value out of range is undefined behaviour.
                  if (std::isfinite(v) && std::trunc(v) == v && std::fabs(v) < 9.0e18) code = static_cast<int64_t>(v);
              }
              onRestoreNonConsumablePurchasesError(code, p);
          },
          [this](const Json& p) {
              std::optional<TransactionRecord> t;
              try {
                  t.emplace(TransactionRecord::fromJSONObject(getReturnData(p)));
              } catch (const EconomyRecordError& e) {
                  return onMalformedPayload("onTransactionFinished", e.what(), p);
              }
              onTransactionFinished(*t, p);
          },
          [this](const Json&) { onSyncTimeout(); },
          [this](const Json& p) {
              const Json& d = getReturnData(p);
              // Only a JSON true counts as synced; 1, "true" or a payload without "data" gives
              // false. The type test comes first because get<bool> throws on other types.
              onSync(d.is_boolean() && d.get<bool>(), p);
          }) {}

void GameEconomyDelegate::onPurchaseCancel(const Json&) { unimplemented("onPurchaseCancel"); }
void GameEconomyDelegate::onTransactionFailed(const TransactionRecord&, const Json&) {
    unimplemented("onTransactionFailed");
}
void GameEconomyDelegate::onTransactionWarning(const TransactionRecord&, const Json&) {
    unimplemented("onTransactionWarning");
}
void GameEconomyDelegate::onTransactionFinished(const TransactionRecord&, const Json&) {
    unimplemented("onTransactionFinished");
}
void GameEconomyDelegate::onRestoreNonConsumablePurchasesInitiated() {
    unimplemented("onRestoreNonConsumablePurchasesInitiated");
}
void GameEconomyDelegate::onRestoreNonConsumablePurchasesError(std::optional<int64_t>, const Json&) {
    unimplemented("onRestoreNonConsumablePurchasesError");
}
void GameEconomyDelegate::onPurchaseWarning(const Json&) { unimplemented("onPurchaseWarning"); }
void GameEconomyDelegate::onPurchaseError(const Json&) { unimplemented("onPurchaseError"); }
void GameEconomyDelegate::handlePurchase(const RealMoneyPurchase&, const Json&) { unimplemented("handlePurchase"); }
void GameEconomyDelegate::onPurchaseFinished(const Purchase&, const Json&) { unimplemented("onPurchaseFinished"); }
void GameEconomyDelegate::onSyncTimeout() { unimplemented("onSyncTimeout"); }
void GameEconomyDelegate::onSync(bool, const Json&) { unimplemented("onSync"); }

// Called from inside the catch blocks, so this new exception replaces the caught one and leaves
// the lambda with the handler's name in front of the message.
void GameEconomyDelegate::onMalformedPayload(const std::string& handler, const std::string& error, const Json&) {
    throw EconomyRecordError(handler + ": " + error);
}

// The result refers to the payload or a part of it, so it must not outlive the argument. A "data"
// that is present but null is returned as null, not replaced by the whole payload.
const Json& GameEconomyDelegate::getReturnData(const Json& payload) {
    if (payload.is_object()) {
        auto it = payload.find("data");
        if (it != payload.end()) return *it;
    }
    return payload;
}

std::string GameEconomyDelegate::textOf(const Json* value) {
    if (!value) return "";
    if (value->is_string()) return value->get<std::string>();
    if (value->is_number()) return platform::script::numberToString(value->get<double>());
    return platform::writeJson(*value);
}

std::optional<std::string> GameEconomyDelegate::getErrorMessage(const Json& payload) {
    if (!payload.is_object()) return std::nullopt;
    // Gives a null pointer when the value is not an object, so a "data" holding text or a number
    // can be probed like any other and ends in nullopt.
    auto member = [](const Json& o, const char* key) -> const Json* {
        if (!o.is_object()) return nullptr;
        auto it = o.find(key);
        return it == o.end() ? nullptr : &*it;
    };
    if (const Json* v = member(payload, "errorStr")) return textOf(v);
    if (const Json* v = member(payload, "errorMsg")) return textOf(v);
    if (const Json* data = member(payload, "data")) {
        const Json* msg = member(*data, "errorMsg");
        // Null is passed over only here: {"data":{"errorMsg":null,"errorStr":"x"}} gives "x",
        // whereas a null "errorStr" at the top level is still taken and ends the search.
        if (msg && !msg->is_null()) return textOf(msg);
        if (const Json* str = member(*data, "errorStr")) return textOf(str);
        return std::nullopt;
    }
    return std::nullopt;
}

int32_t GameEconomyDelegate::getErrorCode(const Json& payload) {
    if (!payload.is_object()) return -1;
    // Points into the payload once a code is found; a top-level "errorCode" wins and "data" is
    // then not looked at.
    const Json* code = nullptr;
    auto it = payload.find("errorCode");
    if (it != payload.end()) {
        code = &*it;
    } else {
        auto data = payload.find("data");
        if (data == payload.end()) return -1;
        if (data->is_object()) {
            auto c = data->find("errorCode");
            if (c != data->end()) code = &*c;
        }
        if (!code) return 0; // the data has none: its text form starts with no digits
    }
    // Numbers pass through their text form, so 7 and "7" both give 7, and "12abc" gives 12. Text
    // without leading digits parses to NaN, reported as 0, which keeps it distinct from the -1
    // returned above.
    double v = platform::script::parseLeadingInt(code->is_string() ? code->get<std::string>() : textOf(code));
    return std::isnan(v) ? 0 : platform::script::toInt32(v);
}

} // namespace pondaro
