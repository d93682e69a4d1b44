// Compares two entity trees attribute by attribute and names the first difference.
//
// A tree is flattened into lines, one per attribute of every entity in it, keyed by a path that
// names the entity by its place in the tree and the attribute by its name:
//
//   /                                       type Hardware::Mox::Status      (the root)
//   /.name                                  status
//   /moxStatus[dev1].hardwareMajorRev       3
//   /moxStatus[dev1]/sfpPlusStatus[p0].controllerStatus
//                                           Hardware::XcvrController::SfpPlusControllerStatus /c0
//
// Children and collection members are followed to the bottom; a reference is written as the type
// and full name of what it points at (so a mirrored tree, whose entities are other objects with the
// same names, compares equal to its source). A reference to an entity outside the tree, below one
// taken out of its own tree (its parent deleted it while the reference still holds it), is written
// as null, as the log names it.
// Two trees are equal when their lines are.
//
//   EXPECT_TRUE(HwTest::treesEqual(*source, *mirror));
//   // on failure: "/moxStatus[dev1].firmwareRev: expected 7, actual 0 (412 lines equal before it)"
//
// What an entity consists of is read from its type's description (platform/kiv/Table.h) and those
// of its base types: every value (constructor parameters included) as its codec writes it as text,
// every reference, child, collection member and map entry. So any described tree compares, the
// configuration tree as well as the status tree. A type without a description can be given a
// describer (describerIs); a tree holding an entity of a type with neither is never equal to
// anything (the line says so), so a comparison cannot pass by seeing less than there is.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <hwmox/platform/kiv/Entity.h>

namespace HwTest {

// What a describer tells of one entity. Paths are made here; a describer names attributes only.
class TreeWriter {
 public:
  // A value attribute, as text.
  void value(char const* attr, std::string const& text);
  // A reference (null allowed).
  void reference(char const* attr, Kiv::Entity const* target);
  // A single child (null: none); its own attributes follow under its path.
  void child(char const* attr, Kiv::Entity const* child);
  // A member of a keyed child collection; its attributes follow under its path.
  void member(char const* attr, std::string const& key, Kiv::Entity const& child);
  // A member of a keyed value or reference map.
  void mapValue(char const* attr, std::string const& key, std::string const& text);
  void mapReference(char const* attr, std::string const& key, Kiv::Entity const* target);

  std::map<std::string, std::string> const& lines() const { return lines_; }

  // Writes the entity's own line (its type) and its attributes under path.
  void entity(std::string const& path, Kiv::Entity const& e);

 private:
  void line(std::string path, std::string text);

  std::map<std::string, std::string> lines_;
  std::string path_;
  Kiv::Entity const* root_ = nullptr;  // the top of the tree the first entity stands in
  std::size_t depth_ = 0;
};

using Describer = void (*)(Kiv::Entity const&, TreeWriter&);

// Registers the describer of the type registered under typeName (replacing an earlier one); it is
// used instead of the type's description.
void describerIs(std::string const& typeName, Describer d);

// Which reference targets the lines write as what they are; any other is written as null. None
// set (the default): all of them. A source compared with a mirror on one connection passes the
// targets that connection knows, since a reference to any other cannot arrive there.
using ReferenceFilter = std::function<bool(Kiv::Entity const&)>;
void referenceFilterIs(ReferenceFilter f);

// The lines of the tree below root (root included).
std::map<std::string, std::string> treeLines(Kiv::Entity const& root);

// The first difference between two trees in path order, or "" when they are equal.
std::string firstTreeDifference(Kiv::Entity const& expected, Kiv::Entity const& actual);
// The same for lines already taken (from a tree in another process, say).
using TreeLines = std::map<std::string, std::string>;
std::string firstLinesDifference(TreeLines const& expected, TreeLines const& actual);
// Up to max differences in path order, each worded as firstLinesDifference words the first.
std::vector<std::string> linesDifferences(TreeLines const& expected, TreeLines const& actual, std::size_t max);
// Lines as one text and back, to carry them between processes.
std::string linesText(TreeLines const& lines);
TreeLines linesFromText(std::string const& text);

// For EXPECT_TRUE: success when the trees are equal, else the first difference.
::testing::AssertionResult treesEqual(Kiv::Entity const& expected, Kiv::Entity const& actual);

}  // namespace HwTest
