/*
 * Checks that FindCommand matches whole names, case included, and returns the table's own row.
 */
#include "plugin/models/command_table.h"

#include <gtest/gtest.h>

namespace kf::plugin::models {
namespace {

TEST(CommandRows, FindsRowsByExactName) {
  const CommandRow* clusters = FindCommand("clusters");
  ASSERT_NE(clusters, nullptr);
  EXPECT_EQ(clusters->name, "clusters");
  EXPECT_EQ(clusters->frame, Frame::SignedInDedicatedClient);
  EXPECT_EQ(FindCommand("cluster"), nullptr);
  EXPECT_EQ(FindCommand("Clusters"), nullptr);
  EXPECT_EQ(FindCommand(""), nullptr);
  EXPECT_EQ(FindCommand("zzz"), nullptr);
  // Comparing addresses also catches duplicates: of two rows with one name, only one could be
  // found.
  for (const CommandRow& row : CommandRows()) EXPECT_EQ(FindCommand(row.name), &row) << row.name;
}

}  // namespace
}  // namespace kf::plugin::models
