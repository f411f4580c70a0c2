#include "sdk/cli/cli.h"

#include <gtest/gtest.h>

namespace kf::cli {
namespace {

TemplateData Data() {
  TemplateData d;
  d.text = {{"Name", "workers"}, {"Empty", ""}, {"Alias", "w"}};
  d.lists = {{"Flags", {"--json", "-s"}}, {"None", {}}};
  return d;
}

struct TemplateCase {
  const char* tmpl;
  const char* want;
};

TEST(RenderTemplate, Constructs) {
  const TemplateCase cases[] = {
      {"plain text", "plain text"},
      {"[{{.Name}}]", "[workers]"},
      {"[{{ .Name }}]", "[workers]"},
      {"[{{.Missing}}]", "[]"},
      {"a{{with .Alias}}<{{.}}>{{end}}b", "a<w>b"},
      {"a{{with .Empty}}<{{.}}>{{end}}b", "ab"},
      {"a{{with .Missing}}<{{.}}>{{end}}b", "ab"},
      {"{{with .Flags}}F:{{range .}}({{.}}){{end}};{{end}}", "F:(--json)(-s);"},
      {"{{with .None}}F:{{range .}}({{.}}){{end}};{{end}}x", "x"},
      {"{{range .Flags}}{{.}},{{end}}", "--json,-s,"},
      {"{{with .Flags}}{{range .}}{{$x}}{{end}}{{end}}", "{{$x}}{{$x}}"},
      {"{{with .Flags}}{{range .}}{{.Name}}:{{.}} {{end}}{{end}}", "workers:--json workers:-s "},
      {"{{with .Alias}}{{with .Empty}}no{{end}}yes{{end}}", "yes"},
      {"open {{ without close", "open {{ without close"},
      {"stray {{end}} kept, {{.Name}}", "stray {{end}} kept, workers"},
      {"{{with .Alias}}unclosed {{.}}", "unclosed w"},
  };
  for (const auto& c : cases) EXPECT_EQ(RenderTemplate(c.tmpl, Data()), c.want) << c.tmpl;
}

TEST(RenderTemplate, CommandHelpTemplateWithTabs) {
  const std::string tmpl =
      std::string("NAME:") + "\n\t\t{{.Name}} - {{.Description}}{{with .ShortName}}\n\t\t" +
      "ALIAS:" + "\n\t\t   {{.}}{{end}}\n\n\t\t" + "USAGE:" +
      "\n\t\t   {{.Usage}}\n\t\t{{with .Flags}}\n\t\t" + "OPTIONS:" +
      "\n\t\t{{range .}}   {{.}}\n\t\t{{end}}{{end}}\n";
  TemplateData d;
  d.text = {{"Name", "clusters"}, {"Description", "List"}, {"ShortName", ""},
            {"Usage", "cir kf clusters"}};
  d.lists["Flags"] = {"--json\tJ", "--help, -h\tshow help"};
  EXPECT_EQ(RenderTemplate(tmpl, d),
            "NAME:\n\t\tclusters - List\n\n\t\tUSAGE:\n\t\t   cir kf clusters\n\t\t\n"
            "\t\tOPTIONS:\n\t\t   --json\tJ\n\t\t   --help, -h\tshow help\n\t\t\n");

  d.text["ShortName"] = "c";
  d.lists["Flags"].clear();
  EXPECT_EQ(RenderTemplate(tmpl, d),
            "NAME:\n\t\tclusters - List\n\t\tALIAS:\n\t\t   c\n\n\t\tUSAGE:\n"
            "\t\t   cir kf clusters\n\t\t\n");
}

}  // namespace
}  // namespace kf::cli
