#include "model/list_stream.h"

namespace kf::model {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Characters that may continue a number or a literal; anything else ends one.
bool IsScalarChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '+' || c == '.';
}

// Length of the run at the start of `s` that leaves the element's state as it is:
// anything but a quote or backslash inside a string, anything but quotes and
// brackets outside one. Most of a listing is such runs, so they are copied whole.
std::size_t PlainRun(std::string_view s, bool inString) {
  std::size_t n = 0;
  if (inString) {
    while (n < s.size() && s[n] != '"' && s[n] != '\\') ++n;
    return n;
  }
  for (; n < s.size(); ++n) {
    char c = s[n];
    if (c == '"' || c == '{' || c == '}' || c == '[' || c == ']') break;
  }
  return n;
}

}  // namespace

void JsonListSplitter::Feed(std::string_view chunk, const ElementFn& element) {
  if (state_ == State::kWhole) {
    text_.append(chunk);
    offset_ += chunk.size();
    return;
  }
  for (std::size_t i = 0; i < chunk.size();) {
    if (state_ == State::kDone || state_ == State::kFailed) {
      offset_ += chunk.size() - i;
      return;
    }
    if (state_ == State::kWhole) {
      text_.append(chunk.substr(i));
      offset_ += chunk.size() - i;
      return;
    }
    if (state_ == State::kElement && !escaped_ && (shape_ == Shape::kNested || inString_)) {
      if (std::size_t run = PlainRun(chunk.substr(i), inString_); run > 0) {
        text_.append(chunk.substr(i, run));
        i += run;
        offset_ += run;
        continue;
      }
    }
    if (Step(chunk[i], element)) {
      ++i;
      ++offset_;
    }
  }
}

Status JsonListSplitter::Finish(const ElementFn& element) {
  switch (state_) {
    case State::kElement:
      // Whatever the element lacks, its reader names it; a complete scalar still
      // needs the comma or bracket after it.
      if (Deliver(element)) Fail(std::nullopt, "");
      break;
    case State::kStart:  // nothing but white space
    case State::kFirst:
    case State::kAfterComma:
    case State::kAfterElement: Fail(std::nullopt, ""); break;
    default: break;
  }
  return error_.empty() ? Status::Ok() : Status(Error{error_});
}

bool JsonListSplitter::Step(char c, const ElementFn& element) {
  switch (state_) {
    case State::kStart:
      if (IsSpace(c)) {
        text_ += c;  // kept in case the document is no list after all
      } else if (c == '[') {
        text_.clear();
        state_ = State::kFirst;
      } else {
        text_ += c;
        state_ = State::kWhole;
      }
      return true;
    case State::kFirst:
      if (IsSpace(c)) return true;
      if (c == ']') {
        state_ = State::kDone;
        return true;
      }
      return BeginElement(c);
    case State::kAfterComma:
      if (IsSpace(c)) return true;
      if (c == ']') {
        Fail(c, "looking for beginning of value");
        return true;
      }
      return BeginElement(c);
    case State::kAfterElement:
      if (IsSpace(c)) return true;
      if (c == ',') state_ = State::kAfterComma;
      else if (c == ']') state_ = State::kDone;
      else Fail(c, "after array element");
      return true;
    case State::kElement: break;
    default: return true;
  }

  if (shape_ == Shape::kScalar) {
    if (IsScalarChar(c)) {
      text_ += c;
      return true;
    }
    // The character that ends the scalar is looked at by its reader and then read
    // again as what follows the element.
    text_ += c;
    if (Deliver(element)) state_ = State::kAfterElement;
    return false;
  }
  text_ += c;
  if (inString_) {
    if (escaped_) escaped_ = false;
    else if (c == '\\') escaped_ = true;
    else if (c == '"') inString_ = false;
  } else if (c == '"') {
    inString_ = true;
  } else if (shape_ == Shape::kNested && (c == '{' || c == '[')) {
    ++nesting_;
  } else if (shape_ == Shape::kNested && (c == '}' || c == ']')) {
    --nesting_;
  }
  bool complete = shape_ == Shape::kNested ? nesting_ == 0 : !inString_;
  if (complete && Deliver(element)) state_ = State::kAfterElement;
  return true;
}

bool JsonListSplitter::BeginElement(char c) {
  state_ = State::kElement;
  elementStart_ = offset_;
  text_.clear();
  nesting_ = 0;
  inString_ = escaped_ = false;
  // Anything that starts no value is gathered as a scalar of one character, and
  // its reader names the fault.
  shape_ = c == '{' || c == '[' ? Shape::kNested : c == '"' ? Shape::kString : Shape::kScalar;
  return false;  // read again by the element state
}

bool JsonListSplitter::Deliver(const ElementFn& element) {
  bool ok = element ? element(text_, elementStart_) : false;
  text_.clear();
  if (!ok) state_ = State::kFailed;
  return ok;
}

void JsonListSplitter::Fail(std::optional<char> found, std::string_view context) {
  if (error_.empty()) error_ = JsonSyntaxError(offset_, found, context);
  state_ = State::kFailed;
}

}  // namespace kf::model
