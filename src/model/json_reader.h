#pragma once
// A pull reader over JSON text: the caller asks for the next value by kind and
// decides what to keep, so records are filled straight from the text without a
// tree. Numbers come back as their text, converted later per field type, so a
// number no type can hold is a type mismatch rather than a parse failure.
// Nesting deeper than the limit is a syntax error before anything recursive
// sees it. Errors are sticky: after the first one every call fails.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kf::model {

// Deepest nesting of arrays and objects accepted in any JSON document we read.
inline constexpr int kMaxJsonDepth = 512;

enum class JsonKind { kNull, kBool, kNumber, kString, kArray, kObject, kInvalid };

class JsonReader {
 public:
  // `offset`, `depth`: where `text` starts in the document it was cut from, so that
  // errors and the nesting limit come out as a reader of the whole document's would.
  explicit JsonReader(std::string_view text, int maxDepth = kMaxJsonDepth, std::size_t offset = 0, int depth = 0)
      : text_(text), depth_(depth), maxDepth_(maxDepth), offset_(offset) {}

  // The kind of the value that starts here; kInvalid after an error or at the end.
  JsonKind Peek();
  bool ReadNull();
  bool ReadBool(bool& out);
  // The number's text exactly as written, checked against the JSON grammar.
  bool ReadNumber(std::string_view& out);
  bool ReadString(std::string& out);

  // Enter a container; then call NextElement / NextMember until it returns false,
  // reading one value after each true.
  bool BeginArray();
  bool NextElement();
  bool BeginObject();
  bool NextMember(std::string& key);

  // Skips one value of any kind without building anything.
  void Skip();
  // True when nothing but white space is left; an error otherwise.
  bool ExpectEnd();

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // Offset in the document of the next character to read.
  std::size_t position() const { return offset_ + pos_; }

 private:
  void SkipSpace();
  bool Fail(std::string message);
  bool FailAtChar(std::string_view context);
  bool Enter(char open);
  bool Literal(std::string_view word);

  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  int maxDepth_;
  std::size_t offset_;
  bool first_ = false;  // just after '[' or '{'
  std::string error_;
};

// The reader's syntax error text at `offset`, where `found` was met `context`
// ("after array element"); no `found`: the document ended there.
std::string JsonSyntaxError(std::size_t offset, std::optional<char> found, std::string_view context);

// "json: cannot unmarshal number 1e400 into ..." names a kind the way this text does.
std::string_view JsonKindName(JsonKind kind);

// Reads one value into a tree. A number beyond what the tree can hold becomes
// null and, the first time, is reported in `mismatch`; the rest is still read.
bool ReadJsonTree(JsonReader& reader, nlohmann::json& out, std::string& mismatch);
bool ReadJsonTree(JsonReader& reader, nlohmann::ordered_json& out, std::string& mismatch);

// Number text to a value of the type; false when it is not such a number or out of range.
bool NumberToInt64(std::string_view text, std::int64_t& out);
bool NumberToUint64(std::string_view text, std::uint64_t& out);
bool NumberToDouble(std::string_view text, double& out);

}  // namespace kf::model
