/*
 * Checks RenderTemplate, a small text template renderer with value, with and range actions, on
 * short constructs, on a full help template and on input built to be expensive. Values come from a
 * TemplateData holding single texts and lists by name. Rendering can fail, with an error for
 * nesting that is too deep or output that is too large, so those tests look at ok() before the
 * text.
 */
#include "sdk/cli/cli.h"

#include <gtest/gtest.h>

#include "text_test_support.h"

namespace kf::cli {
namespace {

using testing::Repeat;

// "Empty" and "None" exist but hold nothing, while the "Missing" used below is not there at all. A
// with block skips its body for all three.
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
  // Inside with and range, {{.}} is the current value, but a named value is still looked up in the
  // whole data, so {{.Name}} in a range over Flags gives "workers" for both items. What is not
  // understood, such as {{$x}}, an open {{ or a stray {{end}}, is copied as text, and a block left
  // open ends with the template.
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
  for (const auto& c : cases) EXPECT_EQ(*RenderTemplate(c.tmpl, Data()), c.want) << c.tmpl;
}

TEST(RenderTemplate, CommandHelpTemplateWithTabs) {
  // The line break before ALIAS sits inside the with block, so an empty ShortName leaves no blank
  // line behind. Tabs, including those within an option's text, pass through unchanged.
  const std::string tmpl = std::string("NAME:") + "\n\t\t{{.Name}} - {{.Description}}{{with .ShortName}}\n\t\t" +
                           "ALIAS:" + "\n\t\t   {{.}}{{end}}\n\n\t\t" +
                           "USAGE:" + "\n\t\t   {{.Usage}}\n\t\t{{with .Flags}}\n\t\t" +
                           "OPTIONS:" + "\n\t\t{{range .}}   {{.}}\n\t\t{{end}}{{end}}\n";
  TemplateData d;
  d.text = {{"Name", "clusters"}, {"Description", "List"}, {"ShortName", ""}, {"Usage", "cir kf clusters"}};
  d.lists["Flags"] = {"--json\tJ", "--help, -h\tshow help"};
  EXPECT_EQ(*RenderTemplate(tmpl, d),
            "NAME:\n\t\tclusters - List\n\n\t\tUSAGE:\n\t\t   cir kf clusters\n\t\t\n"
            "\t\tOPTIONS:\n\t\t   --json\tJ\n\t\t   --help, -h\tshow help\n\t\t\n");

  // Now the opposite of both conditions: the alias lines appear, and the empty list drops the
  // OPTIONS heading together with its items.
  d.text["ShortName"] = "c";
  d.lists["Flags"].clear();
  EXPECT_EQ(*RenderTemplate(tmpl, d),
            "NAME:\n\t\tclusters - List\n\t\tALIAS:\n\t\t   c\n\n\t\tUSAGE:\n"
            "\t\t   cir kf clusters\n\t\t\n");
}

// Blocks used to recurse once per level of nesting, without a bound.
TEST(RenderTemplate, NestingIsBounded) {
  // Name is not empty, so each level's body is really entered; depth 2 gives two opening actions,
  // "x" and two {{end}}.
  auto nested = [](std::size_t depth) { return Repeat("{{with .Name}}", depth) + "x" + Repeat("{{end}}", depth); };
  auto within = RenderTemplate(nested(kMaxTemplateNesting), Data());
  ASSERT_TRUE(within.ok()) << within.error().message;
  EXPECT_EQ(*within, "x");
  // The first depth pins the exact limit; the second would put a renderer that recurses without a
  // bound at risk of exhausting the stack.
  for (std::size_t depth : {kMaxTemplateNesting + 1, std::size_t{50000}}) {
    auto beyond = RenderTemplate(nested(depth), Data());
    ASSERT_FALSE(beyond.ok()) << depth;
    EXPECT_EQ(beyond.error().message, "template nested too deeply") << depth;
  }
  // unclosed blocks count as well
  EXPECT_FALSE(RenderTemplate(Repeat("{{range .Flags}}", 50000), Data()).ok());
}

// A range's body runs once per element, so ranges inside ranges multiply the
// work; it is held to a budget in proportion to the template and its data.
TEST(RenderTemplate, WorkGrowsLinearlyWithTheInput) {
  auto run = [](std::size_t n, WorkCount& work) {
    TemplateData d;
    d.lists["L"] = std::vector<std::string>(n, "x");
    // {{.L}} writes the whole list once per element, so 1000 elements would produce a million
    // items. Both runs are meant to fail, and what is compared is the work spent before giving up.
    return RenderTemplate("{{range .L}}{{.L}}{{end}}", d, &work);
  };
  WorkCount small, large;
  auto a = run(1000, small);
  auto b = run(8000, large);
  EXPECT_FALSE(a.ok());
  EXPECT_FALSE(b.ok());
  EXPECT_EQ(b.error().message, "template output too large");
  EXPECT_GT(small.steps, 0u);
  EXPECT_LT(large.steps, 10 * small.steps) << small.steps << " then " << large.steps;

  // ranges nested as deep as allowed over a few elements
  TemplateData d = Data();
  // Four elements at every level multiply the innermost body by 4 per level: ten levels already
  // make 1,048,576 runs, the bound that the step count must stay below.
  d.lists["Four"] = {"a", "b", "c", "d"};
  WorkCount nestedWork;
  auto nested =
      RenderTemplate(Repeat("{{range .Four}}", kMaxTemplateNesting) + "{{.}}" + Repeat("{{end}}", kMaxTemplateNesting),
                     d, &nestedWork);
  EXPECT_FALSE(nested.ok());
  EXPECT_LT(nestedWork.steps, std::size_t{1} << 20);

  // a list rendered once per element stays within the budget while it is small
  TemplateData few;
  const std::string item = "--flag value\tusage text";
  few.lists["L"] = std::vector<std::string>(40, item);
  auto fine = RenderTemplate("{{range .L}}{{.L}}{{end}}", few);
  ASSERT_TRUE(fine.ok()) << fine.error().message;
  // A list used as a value is joined with one-character separators: 40 items of 23 characters plus
  // 39 separators make 959, written 40 times, 38,360 in total.
  EXPECT_EQ(fine->size(), 40 * (40 * item.size() + 39));
}

}  // namespace
}  // namespace kf::cli
