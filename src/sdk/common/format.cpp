#include "sdk/common/format.h"

#include <cmath>
#include <cstdio>

#include "model/json_codec.h"

namespace kf {
namespace {

std::string FloatText(double d) {
  // %v of a real: shortest form, exponent for very large or small magnitudes
  if (std::isinf(d)) return d > 0 ? "+Inf" : "-Inf";
  if (std::isnan(d)) return "NaN";
  double a = std::fabs(d);
  if (a != 0 && (a < 1e-4 || a >= 1e21)) {
    std::string s = model::FormatJSONFloat(d);
    if (s.find('e') == std::string::npos) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%g", d);
      return buf;
    }
    auto e = s.find('e');
    if (s[e + 1] != '-' && s[e + 1] != '+') s.insert(e + 1, "+");
    if (s.size() - e == 3) s.insert(e + 2, "0");  // at least two exponent digits
    return s;
  }
  return model::FormatJSONFloat(d);
}

std::string TypeName(const FmtArg& a) {
  switch (a.value().index()) {
    case 0: return "string";
    case 1: return "int";
    case 2: return "uint";
    case 3: return "float64";
    case 4: return "bool";
    default: return "[]string";
  }
}

std::string GoSyntax(const FmtArg& a) {
  const auto& v = a.value();
  if (auto s = std::get_if<std::string>(&v)) return Quote(*s);
  if (auto l = std::get_if<std::vector<std::string>>(&v)) {
    std::string out = "[]string{";
    for (std::size_t i = 0; i < l->size(); ++i) {
      if (i) out += ", ";
      out += Quote((*l)[i]);
    }
    return out + "}";
  }
  return DefaultText(a);
}

}  // namespace

std::string Quote(std::string_view s) {
  std::string out = "\"";
  static const char* hex = "0123456789abcdef";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\a': out += "\\a"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\v': out += "\\v"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\x";
          out += hex[c >> 4];
          out += hex[c & 0xf];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string DefaultText(const FmtArg& arg) {
  const auto& v = arg.value();
  switch (v.index()) {
    case 0: return std::get<0>(v);
    case 1: return std::to_string(std::get<1>(v));
    case 2: return std::to_string(std::get<2>(v));
    case 3: return FloatText(std::get<3>(v));
    case 4: return std::get<4>(v) ? "true" : "false";
    default: {
      std::string out = "[";
      const auto& l = std::get<5>(v);
      for (std::size_t i = 0; i < l.size(); ++i) {
        if (i) out += ' ';
        out += l[i];
      }
      return out + "]";
    }
  }
}

std::string Sprintf(std::string_view f, const std::vector<FmtArg>& args) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%') {
      out += f[i];
      continue;
    }
    if (i + 1 >= f.size()) {
      out += "%!(NOVERB)";
      break;
    }
    std::size_t j = i + 1;
    bool sharp = false;
    int precision = -1;
    if (f[j] == '#') { sharp = true; ++j; }
    if (j < f.size() && f[j] == '.') {
      precision = 0;
      ++j;
      while (j < f.size() && f[j] >= '0' && f[j] <= '9') precision = precision * 10 + (f[j++] - '0');
    }
    if (j >= f.size()) {
      out += "%!(NOVERB)";
      break;
    }
    char verb = f[j];
    i = j;
    if (verb == '%') {
      out += '%';
      continue;
    }
    if (next >= args.size()) {
      out += "%!";
      out += verb;
      out += "(MISSING)";
      continue;
    }
    const FmtArg& a = args[next++];
    const auto& v = a.value();
    bool isNum = v.index() == 1 || v.index() == 2;
    switch (verb) {
      case 'v': out += sharp ? GoSyntax(a) : DefaultText(a); break;
      case 's':
        if (v.index() == 0 || v.index() == 5) out += DefaultText(a);
        else out += "%!s(" + TypeName(a) + "=" + DefaultText(a) + ")";
        break;
      case 'd':
        if (isNum) out += DefaultText(a);
        else out += "%!d(" + TypeName(a) + "=" + DefaultText(a) + ")";
        break;
      case 'q':
        if (v.index() == 0) out += Quote(std::get<0>(v));
        else out += "%!q(" + TypeName(a) + "=" + DefaultText(a) + ")";
        break;
      case 't':
        if (v.index() == 4) out += DefaultText(a);
        else out += "%!t(" + TypeName(a) + "=" + DefaultText(a) + ")";
        break;
      case 'f':
        if (v.index() == 3 || isNum) {
          double d = v.index() == 3 ? std::get<3>(v) : (v.index() == 1 ? double(std::get<1>(v)) : double(std::get<2>(v)));
          char buf[512];
          std::snprintf(buf, sizeof buf, "%.*f", precision < 0 ? 6 : precision, d);
          out += buf;
        } else {
          out += "%!f(" + TypeName(a) + "=" + DefaultText(a) + ")";
        }
        break;
      default: out += std::string("%!") + verb + "(" + TypeName(a) + "=" + DefaultText(a) + ")";
    }
  }
  if (next < args.size()) {
    out += "%!(EXTRA ";
    for (std::size_t k = next; k < args.size(); ++k) {
      if (k > next) out += ", ";
      out += TypeName(args[k]) + "=" + DefaultText(args[k]);
    }
    out += ")";
  }
  return out;
}

}  // namespace kf
