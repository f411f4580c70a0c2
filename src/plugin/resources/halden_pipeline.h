#pragma once
// The request pipeline under HaldenEndpoint's operations: what a success body is
// decoded into, and the compact JSON of a value for the traces. Only the endpoint's
// own files (and their tests) include this; handlers use halden_endpoint.h.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "model/record.h"
#include "model/records.h"
#include "model/records_json.h"
#include "plugin/resources/halden_endpoint.h"
#include "sdk/common/rest/client.h"

namespace kf::plugin::resources {

// Compact JSON of a value (the platform's escaping).
template <class T>
Result<std::string> PrintJSON(const T& value) {
  try {
    return model::Marshal(value);
  } catch (const std::exception& e) {
    return Error{e.what()};
  }
}

// What a success body is decoded into: nothing, a record or list, or any JSON value
// that is thrown away (so that an empty body is still an error).
class ResultSink {
 public:
  ResultSink() = default;
  template <class T>
  static ResultSink Into(T& out) {
    ResultSink s;
    s.target_ = rest::Target::Into(out);
    s.render_ = [&out]() { return model::MarshalIndent(out, "", "    "); };
    return s;
  }
  static ResultSink Any();
  // A success body handed on piece by piece (rest::Target::Pieces); nothing to render.
  static ResultSink Pieces(rest::Target target) {
    ResultSink s;
    s.target_ = std::move(target);
    return s;
  }

  const rest::Target& target() const { return target_; }
  // The indented JSON of the decoded result; "null" when there is none.
  Result<std::string> Render() const;
  // Replaces how the result is rendered for the trace (tests count the renders).
  ResultSink& RenderWith(std::function<std::string()> render) {
    render_ = std::move(render);
    return *this;
  }

 private:
  rest::Target target_;
  std::function<std::string()> render_;
  std::shared_ptr<nlohmann::json> any_;
};

}  // namespace kf::plugin::resources
