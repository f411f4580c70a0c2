#include "sdk/cli/cli.h"

#include "base/strings.h"

namespace kf::cli {

namespace {

struct Node {
  enum class Kind { Text, Value, With, Range };
  Kind kind = Kind::Text;
  std::string text;  // literal text, or the field name ("" stands for {{.}})
  std::vector<Node> body;
};

// ".Name" -> "Name", "." -> "".
std::optional<std::string> fieldOf(const std::string& operand) {
  if (operand.empty() || operand[0] != '.') return std::nullopt;
  return operand.substr(1);
}

class Parser {
 public:
  explicit Parser(const std::string& tmpl) : t_(tmpl) {}

  // Reads nodes up to the matching {{end}} (or the end of the template, which
  // closes any block left open). A block nested too deeply stops the parse with
  // `error()` set.
  std::vector<Node> parse(std::size_t depth = 0) {
    std::vector<Node> nodes;
    while (pos_ < t_.size() && error_.empty()) {
      const auto open = t_.find("{{", pos_);
      const auto close = open == std::string::npos ? open : t_.find("}}", open + 2);
      if (close == std::string::npos) {
        appendText(nodes, t_.substr(pos_));
        pos_ = t_.size();
        break;
      }
      appendText(nodes, t_.substr(pos_, open - pos_));
      const std::string action = std::string(Trim(std::string_view(t_).substr(open + 2, close - open - 2), " \t\n"));
      pos_ = close + 2;
      if (action == "end" && depth > 0) return nodes;
      if (auto field = fieldOf(action)) {
        nodes.push_back(Node{Node::Kind::Value, *field, {}});
        continue;
      }
      const auto space = action.find(' ');
      const std::string keyword = action.substr(0, space);
      const auto field = space == std::string::npos
                             ? std::nullopt
                             : fieldOf(std::string(Trim(std::string_view(action).substr(space + 1), " \t\n")));
      if ((keyword == "with" || keyword == "range") && field) {
        if (depth == kMaxTemplateNesting) {
          error_ = "template nested too deeply";
          break;
        }
        Node block{keyword == "with" ? Node::Kind::With : Node::Kind::Range, *field, {}};
        block.body = parse(depth + 1);
        nodes.push_back(std::move(block));
        continue;
      }
      // Anything else is not an action of ours and is kept as written.
      appendText(nodes, t_.substr(open, close + 2 - open));
    }
    return nodes;
  }

  const std::string& error() const { return error_; }

 private:
  static void appendText(std::vector<Node>& nodes, std::string text) {
    if (text.empty()) return;
    nodes.push_back(Node{Node::Kind::Text, std::move(text), {}});
  }

  const std::string& t_;
  std::size_t pos_ = 0;
  std::string error_;
};

// The value of dot or of a field: a text, a list, or (at the top) the data itself.
struct Value {
  const std::string* text = nullptr;
  const std::vector<std::string>* list = nullptr;

  bool empty() const {
    if (text != nullptr) return text->empty();
    if (list != nullptr) return list->empty();
    return false;  // the data itself
  }
};

// Renders within a budget of steps (nodes visited and bytes written): a range
// repeats its body once per element, so ranges inside ranges would multiply the
// work without a bound.
class Renderer {
 public:
  Renderer(const TemplateData& data, std::size_t budget) : data_(data), budget_(budget) {}

  // False once the budget is spent; the output is then incomplete.
  bool render(const std::vector<Node>& nodes, const Value& dot, std::string& out) {
    for (const auto& node : nodes) {
      if (!spend(1)) return false;
      switch (node.kind) {
        case Node::Kind::Text:
          if (!append(node.text, out)) return false;
          break;
        case Node::Kind::Value:
          if (!write(resolve(node.text, dot), out)) return false;
          break;
        case Node::Kind::With: {
          const Value v = resolve(node.text, dot);
          if (!v.empty() && !render(node.body, v, out)) return false;
          break;
        }
        case Node::Kind::Range: {
          const Value v = resolve(node.text, dot);
          if (v.list == nullptr) break;
          for (const auto& item : *v.list) {
            if (!render(node.body, Value{&item, nullptr}, out)) return false;
          }
          break;
        }
      }
    }
    return true;
  }

  std::size_t steps() const { return steps_; }

 private:
  Value resolve(const std::string& field, const Value& dot) const {
    if (field.empty()) return dot;
    if (const auto it = data_.text.find(field); it != data_.text.end()) return Value{&it->second, nullptr};
    if (const auto it = data_.lists.find(field); it != data_.lists.end()) return Value{nullptr, &it->second};
    return Value{&empty_, nullptr};
  }

  bool spend(std::size_t n) {
    steps_ += n;
    return steps_ <= budget_;
  }

  bool append(const std::string& text, std::string& out) {
    if (!spend(text.size())) return false;
    out += text;
    return true;
  }

  bool write(const Value& v, std::string& out) {
    if (v.text != nullptr && !append(*v.text, out)) return false;
    if (v.list == nullptr) return true;
    for (std::size_t i = 0; i < v.list->size(); ++i) {
      if (i > 0 && !append(kBlank, out)) return false;
      if (!append((*v.list)[i], out)) return false;
    }
    return true;
  }

  inline static const std::string kBlank = " ";
  const TemplateData& data_;
  const std::string empty_;
  const std::size_t budget_;
  std::size_t steps_ = 0;
};

std::size_t dataSize(const TemplateData& data) {
  std::size_t n = 0;
  for (const auto& [name, text] : data.text) n += name.size() + text.size();
  for (const auto& [name, list] : data.lists) {
    n += name.size();
    for (const auto& item : list) n += item.size() + 1;
  }
  return n;
}

}  // namespace

Result<std::string> RenderTemplate(const std::string& tmpl, const TemplateData& data, WorkCount* work) {
  Parser parser(tmpl);
  const std::vector<Node> nodes = parser.parse();
  if (!parser.error().empty()) return Error{parser.error()};
  std::string out;
  Renderer renderer(data, kTemplateWorkPerInputByte * (tmpl.size() + dataSize(data)) + kTemplateWorkAllowance);
  const bool complete = renderer.render(nodes, Value{}, out);
  if (work != nullptr) work->steps += tmpl.size() + renderer.steps();
  if (!complete) return Error{"template output too large"};
  return out;
}

}  // namespace kf::cli
