#pragma once
// A JSON list decoded element by element while its text arrives in pieces, so a
// long listing is never held whole, neither as text nor as records. What it hands
// out and the errors it reports are those of decoding the whole text at once
// (DecodeJSONValue into a vector, first document only): same syntax errors at the
// same offsets, same first type mismatch, unknown keys ignored.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/json_reader.h"
#include "model/record_decode.h"

namespace kf::model {

// Finds the elements of a top-level JSON array in text fed piece by piece. Each
// element's text goes to the callback with its offset in the document; a scalar's
// text carries the one character that ended it, as a reader of the whole text
// would look at it. A document that is no array is kept whole for the caller.
class JsonListSplitter {
 public:
  // Returns false to stop: the callback has met an error (it keeps the text).
  using ElementFn = std::function<bool(std::string_view text, std::size_t offset)>;

  void Feed(std::string_view chunk, const ElementFn& element);
  // At the end of the text: fails with the syntax error the splitter itself met.
  // A pending element goes to the callback first.
  Status Finish(const ElementFn& element);

  // The document is no array: its whole text, for a decoder of the whole.
  bool whole() const { return state_ == State::kWhole; }
  const std::string& wholeText() const { return text_; }

 private:
  enum class State { kStart, kFirst, kAfterComma, kElement, kAfterElement, kDone, kWhole, kFailed };
  enum class Shape { kNested, kString, kScalar };

  // One character of the document; false when the character was not consumed.
  bool Step(char c, const ElementFn& element);
  bool BeginElement(char c);
  bool Deliver(const ElementFn& element);
  void Fail(std::optional<char> found, std::string_view context);

  State state_ = State::kStart;
  Shape shape_ = Shape::kNested;
  std::size_t offset_ = 0;        // of the next character fed
  std::size_t elementStart_ = 0;  // offset of the element being gathered
  std::size_t nesting_ = 0;
  bool inString_ = false, escaped_ = false;
  std::string text_;  // the element being gathered, or the whole document
  std::string error_;
};

// Decodes `[T, ...]` as it arrives, handing each element to `each` once read.
// After an error the elements already handed out are to be thrown away.
template <class T>
class ListStream {
 public:
  explicit ListStream(std::function<void(T&&)> each) : each_(std::move(each)) {}

  void Feed(std::string_view chunk) {
    if (syntax_.empty()) splitter_.Feed(chunk, element());
  }

  // Fails with the syntax error, else the first type mismatch.
  Status Finish() {
    if (syntax_.empty()) {
      if (Status s = splitter_.Finish(element()); !s && syntax_.empty()) syntax_ = s.error().message;
    }
    if (!syntax_.empty()) return Error{syntax_};
    if (splitter_.whole()) {
      std::vector<T> all;
      if (Status s = DecodeJSONValue(splitter_.wholeText(), all, false); !s) return s;
      for (auto& item : all) each_(std::move(item));
    }
    if (!state_.firstError.empty()) return Error{state_.firstError};
    return Status::Ok();
  }

 private:
  JsonListSplitter::ElementFn element() {
    return [this](std::string_view text, std::size_t offset) {
      T item{};
      JsonReader reader(text, kMaxJsonDepth, offset, 1);
      ReadInto(reader, item, state_, FieldWhere{});
      if (!reader.ok()) {
        syntax_ = reader.error();
        return false;
      }
      // A scalar's text ends with the character after it; anything else left over
      // is what a reader of the whole list finds where a comma or bracket belongs.
      std::size_t used = reader.position() - offset;
      bool scalarEnd = used + 1 == text.size() && IsValueEnd(text.back());
      if (used < text.size() && !scalarEnd) {
        syntax_ = JsonSyntaxError(reader.position(), text[used], "after array element");
        return false;
      }
      each_(std::move(item));
      return true;
    };
  }

  static bool IsValueEnd(char c) { return c == ',' || c == ']' || c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

  std::function<void(T&&)> each_;
  JsonListSplitter splitter_;
  DecodeState state_;
  std::string syntax_;
};

}  // namespace kf::model
