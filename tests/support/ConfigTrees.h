// What the tree comparison (TreeEquality.h) needs of the configuration tree: a describer for every
// type that can stand in it, written once over the types' own descriptions (platform/kiv/Table.h),
// so that each attribute of every entity, base types' included, becomes a line.
//
//   HwTest::describeConfigTypes();                   // once; idempotent
//   EXPECT_TRUE(HwTest::treesEqual(*config, *mirror));
#pragma once

namespace HwTest {

// Registers the describers of every type of the library's sources and of the outside types.
void describeConfigTypes();

}  // namespace HwTest
