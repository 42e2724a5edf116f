// The typed outcome of a host call and the pieces of the answer path: the answer envelope, the
// host's error record, the empty response and one pending call.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/base/json_record.h"

namespace quill {

// The host's failure record. No part of the module branches on the code.
class Error {
 public:
  Error() = default;
  Error(int32_t code, std::string message) : code_(code), message_(std::move(message)) {}
  int32_t Code() const { return code_; }
  const std::string& Message() const { return message_; }
  // "Error code:{0} message:{1}".
  std::string ToString() const { return "Error code:" + std::to_string(code_) + " message:" + message_; }

  QUILL_RECORD_KEYS(("code", code_), ("message", message_))

 private:
  int32_t code_ = 0;
  std::string message_;
};

// The empty response of calls that answer without data.
struct Unit {
  static const Unit Value;
};
inline const Unit Unit::Value{};

// The outcome of one host call. A success may come without a response record (the host answered
// an empty value): callers check response(). A failure always carries an Error.
template <class T>
class Result {
 public:
  static Result Ok(std::optional<T> value) {
    Result r;
    r.success_ = true;
    r.value_ = std::move(value);
    return r;
  }
  static Result Error(quill::Error error) {
    Result r;
    r.success_ = false;
    r.innerError_ = std::move(error);
    return r;
  }

  bool IsSuccess() const { return success_; }
  bool IsFailure() const { return !success_; }
  // The response record; none on failure and on a success without data.
  const std::optional<T>& response() const { return value_; }
  // The failure; {0, ""} on a success.
  const quill::Error& error() const { return innerError_; }

  // A missing callback is a programming error: throws std::invalid_argument("Match callback is
  // null!"). On a success without a response record the callback gets a default record.
  void MatchOk(const std::function<void(const T&)>& onMatched) const {
    if (!onMatched) throw std::invalid_argument("Match callback is null!");
    if (success_) onMatched(value_ ? *value_ : T{});
  }
  void MatchError(const std::function<void(const quill::Error&)>& onMatched) const {
    if (!onMatched) throw std::invalid_argument("Match callback is null!");
    if (!success_) onMatched(innerError_);
  }
  // MatchOk then MatchError: both callbacks are required even though only one runs.
  void Match(const std::function<void(const T&)>& onMatchedOk,
             const std::function<void(const quill::Error&)>& onMatchedError) const {
    MatchOk(onMatchedOk);
    MatchError(onMatchedError);
  }

 private:
  Result() = default;
  bool success_ = false;
  std::optional<T> value_;
  quill::Error innerError_;
};

// The answer envelope {"identifier", "value"}; the value is the response or Error JSON carried as
// a JSON string.
class CallbackPayload {
 public:
  CallbackPayload() = default;
  CallbackPayload(std::string identifier, std::string value)
      : identifier_(std::move(identifier)), value_(std::move(value)) {}
  const std::string& Identifier() const { return identifier_; }
  // A null value (the host had nothing to send) reads as the empty value.
  const std::string& Value() const { return value_ ? *value_ : EmptyValue(); }

  // None when the text is not an envelope (`error` says why).
  static std::optional<CallbackPayload> FromJson(std::string_view text, std::string* error = nullptr);
  std::string ToJson() const { return engine::json::ToJson(*this); }
  static std::string WrapValue(std::string identifier, std::string value) {
    return CallbackPayload(std::move(identifier), std::move(value)).ToJson();
  }

  QUILL_RECORD_KEYS(("identifier", identifier_), ("value", value_))

 private:
  static const std::string& EmptyValue() {
    static const std::string empty;
    return empty;
  }
  std::string identifier_;
  std::optional<std::string> value_;  // written as "" when missing
};

// One pending call: what to do with a success value text and with a failure value text.
class WrapResponseAction {
 public:
  using TextAction = std::function<void(const std::string&)>;

  WrapResponseAction() = default;
  WrapResponseAction(TextAction successAction, TextAction failureAction)
      : successAction_(std::move(successAction)), failureAction_(std::move(failureAction)) {}

  void CallOk(const std::string& text) const {
    if (successAction_) successAction_(text);
  }
  void CallError(const std::string& text) const {
    if (failureAction_) failureAction_(text);
  }

  // Reads a success text as T: an empty text gives Ok without a record; a text that is not JSON
  // or not an object gives a failure with Error{-1, "invalid response ..."} (never a success with
  // defaults). The record reads leniently: a null or wrong-typed value keeps its default (logged).
  template <class T>
  static WrapResponseAction JsonFlatten(std::function<void(Result<T>)> callback) {
    return WrapResponseAction(
        [callback](const std::string& text) {
          if (!callback) return;
          if (text.empty()) return callback(Result<T>::Ok(std::nullopt));
          T record{};
          std::string why;
          if (!engine::json::FromJsonLenient(text, record, &why))
            return callback(Result<T>::Error(InvalidResponse(why)));
          callback(Result<T>::Ok(std::move(record)));
        },
        ErrorAction<T>(callback));
  }
  // Ignores the success text and answers Ok(Unit::Value).
  static WrapResponseAction UnitFlatten(std::function<void(Result<Unit>)> callback) {
    return WrapResponseAction(
        [callback](const std::string&) {
          if (callback) callback(Result<Unit>::Ok(Unit::Value));
        },
        ErrorAction<Unit>(callback));
  }

  // The failure text as an Error: empty gives {0, ""}; a text that is not an Error record gives
  // {-1, the text}, so the host's words still reach the caller.
  static quill::Error ReadError(const std::string& text);

 private:
  static quill::Error InvalidResponse(const std::string& why);

  template <class T>
  static TextAction ErrorAction(std::function<void(Result<T>)> callback) {
    return [callback](const std::string& text) {
      if (callback) callback(Result<T>::Error(ReadError(text)));
    };
  }

  TextAction successAction_;
  TextAction failureAction_;
};

// The bound business-service operation a call shape invokes.
using CallNativeAction = std::function<void(const std::string& identifier, const std::string& json)>;
using CallNativeActionNoParam = std::function<void(const std::string& identifier)>;

}  // namespace quill
