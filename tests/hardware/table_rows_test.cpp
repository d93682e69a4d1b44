// The tables of the hardware-access bases and of the hardware types built on them, row by row:
// every field of every row (number, name, form, definition, value and key type, codecs, flag words,
// constructor arguments, key attribute, which hooks it has, nested table, const target, followed)
// and the table's own header. The registration, the registry, reflection and the attribute log
// all read these rows, so a row that moves, changes a flag word or loses a hook when the classes
// are rearranged fails here, with the line of the row that differs.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <hwmox/hardware/InterruptBlockBit.h>
#include <hwmox/hardware/RegisterGpo.h>
#include <hwmox/hardware/SetClearGpo.h>
#include <hwmox/platform/fru/Gpo.h>
#include <hwmox/platform/fru/IntCtrl.h>
#include <hwmox/platform/fru/PciHam.h>
#include <hwmox/platform/kiv/Table.h>

namespace {

// A null getter stands for a type the row doesn't have and prints as a dash, so the getter is
// called only when it is set. A row such as doMask, which takes no key, therefore prints "key=-".
std::string typeName(Kiv::TypeGetter g) { return g ? g()->fullName().str() : "-"; }

// Turns a row's hook pointers into a comma-separated list of names, so that gaining or losing a
// hook changes the text of the row. Two kinds of absence stay apart: a row with no hook structure
// gives "-", as kivHasAttrLogInterface does, while a structure in which none of the hooks below is
// set gives "none". Merging the two would hide a row that lost its structure.
std::string hooksOf(Kiv::AttrHooks const* h) {
  if (!h) return "-";
  std::string s;
  // The lambda holds s by reference and appends to it, so the order of the calls below is the
  // order of the names in the result. The comma goes in front of a name only when something is
  // already there, which leaves none at either end.
  auto mark = [&s](bool has, char const* name) {
    // The separator is wrapped in a std::string first because name is a plain character pointer: a
    // literal and a pointer can't be joined with +.
    if (has) s += std::string(s.empty() ? "" : ",") + name;
  };
  // The expected texts rely on this order. The fileDescriptor row reads "get,instantiate,del,take"
  // because those marks run in that sequence, so moving one means editing the rows that have both
  // hooks. A hook added to Kiv::AttrHooks shows up in the comparison only once it has a mark of
  // its own here.
  mark(h->get, "get");
  mark(h->set, "set");
  mark(h->find, "find");
  mark(h->next, "next");
  mark(h->count, "count");
  mark(h->instantiate, "instantiate");
  mark(h->setAt, "setAt");
  mark(h->del, "del");
  mark(h->invoke, "invoke");
  mark(h->version, "version");
  mark(h->take, "take");
  mark(h->hashMap, "hashMap");
  mark(h->linkObject, "linkObject");
  mark(h->linkKey, "linkKey");
  mark(h->linkValue, "linkValue");
  mark(h->startAt, "startAt");
  mark(h->call, "call");
  mark(h->valueKey, "valueKey");
  mark(h->encode, "encode");
  mark(h->decodeSet, "decodeSet");
  // Reached only with a hook structure at hand, so an empty list here means that the structure
  // exists and none of the marked hooks is set.
  return s.empty() ? "none" : s;
}

// Writes constructor arguments as name:type in the order of the span, with "+codec" after those
// that have a codec. The arguments of an output begin
// "name:Kiv::Name+codec,ham:Fru::Ham,offset:U32+codec": the entity reference ham has no codec, the
// plain values do. Both the table header and the single rows use this, so swapped arguments, a
// changed type or a lost codec show up in either place.
std::string argsOf(std::span<Kiv::CtorArg const> args) {
  std::string s;
  for (Kiv::CtorArg const& a : args) {
    s += std::string(s.empty() ? "" : ",") + a.name + ":" + a.typeName + (a.codec ? "+codec" : "");
  }
  // An empty span prints as a dash, so the field is never blank and the fields after it stay easy
  // to tell apart.
  return s.empty() ? "-" : s;
}

// One line for the table's header, then one a row.
std::string rowsOf(Kiv::TypeTable const& t) {
  // The whole table goes into one string, so that a single comparison covers the header, the rows,
  // their number and their order.
  std::ostringstream o;
  // The kind is cast to int and so appears as its number. Renumbering that enumeration changes the
  // expected texts even when the tables stay as they are; the same goes for form and def in the
  // rows.
  o << t.name << " base=" << typeName(t.base) << " kind=" << int(t.kind) << " args=" << argsOf(t.ctorArgs)
    << " codec=" << (t.codec ? "yes" : "no") << "\n";
  // Rows are printed in table order and not sorted by number. The order is part of what is
  // checked: the fwkKey row of InterruptBlockBit has number 0 and still comes last.
  for (Kiv::AttrRow const& r : t.attrs) {
    // Pointers that may be null are replaced by a dash, since a null character pointer must not be
    // streamed. The two codec digits are value first, then key, so "10" means a value codec and no
    // key codec. std::hex stays in force on the stream until std::dec, which is why the switch
    // back is needed: without it the row after 258 would print its number as 103 instead of 259.
    // For a nested table only the name is printed, so its rows are not compared here.
    o << "  " << r.id << " " << (r.name ? r.name : "-") << " form=" << int(r.kind) << " def=" << int(r.definition)
      << " value=" << typeName(r.valueType) << " key=" << typeName(r.keyType) << " codecs=" << (r.valueCodec ? 1 : 0)
      << (r.keyCodec ? 1 : 0) << std::hex << " flags=" << r.flags.w0 << "," << r.flags.w1 << ","
      << r.flags.introspection << std::dec << " args=" << argsOf(r.ctorArgs)
      << " keyAttr=" << (r.keyAttrName ? r.keyAttrName : "-") << " hooks=" << hooksOf(r.hooks)
      << " nested=" << (r.nested ? r.nested->name : "-") << " const=" << r.constTarget << " followed=" << r.followed
      << "\n";
  }
  return o.str();
}

// The operations of an interrupt bit's implementation, which its derived type's table names again.
std::string const kIntCtrlImplOperations = R"(  258 doMask form=7 def=0 value=void* key=- codecs=00 flags=20001,400,8 args=- keyAttr=- hooks=call nested=- const=0 followed=0
  259 doUnmask form=7 def=0 value=void* key=- codecs=00 flags=20001,400,8 args=- keyAttr=- hooks=call nested=- const=0 followed=0
  260 doClear form=7 def=0 value=void* key=- codecs=00 flags=20001,400,8 args=- keyAttr=- hooks=call nested=- const=0 followed=0
  261 readStatus form=7 def=0 value=Kiv::U1 key=- codecs=00 flags=20001,400,8 args=- keyAttr=- hooks=call nested=- const=0 followed=0
  262 doWait form=7 def=0 value=void* key=- codecs=00 flags=20001,400,8 args=- keyAttr=- hooks=call nested=- const=0 followed=0
  263 doOpenFile form=7 def=0 value=void* key=- codecs=00 flags=20001,400,8 args=- keyAttr=- hooks=call nested=- const=0 followed=0
)";

// The two outputs share every row but the name. Their implementations share the operations, then
// come their own rows, then the child HAM, the bit and the presence reactor, numbered on from ham.
std::string outputRows(std::string const& name) {
  // The leading newline pairs with the one the test puts before the printed table. The raw text
  // ends with a newline before its closing parenthesis because rowsOf ends its last row with one;
  // dropping it would fail the comparison. doMakeImpl keeps the number 261 it has in Fru::Gpo,
  // while the rows the outputs add start at 386.
  return "\n" + name + R"( base=Fru::Gpo kind=0 args=name:Kiv::Name+codec,ham:Fru::Ham,offset:U32+codec,bit:U8+codec codec=no
  154 kivHasAttrLogInterface form=7 def=0 value=bool key=- codecs=00 flags=22001,400,8 args=- keyAttr=- hooks=- nested=- const=0 followed=0
  261 doMakeImpl form=7 def=0 value=void* key=- codecs=00 flags=20001,400,8 args=- keyAttr=- hooks=call nested=- const=0 followed=0
  386 ham form=1 def=0 value=Fru::Ham key=- codecs=00 flags=8220109,40000400,2 args=- keyAttr=- hooks=get nested=- const=0 followed=0
  387 offset form=0 def=0 value=U32 key=- codecs=10 flags=220109,40000400,2 args=- keyAttr=- hooks=get,encode nested=- const=0 followed=0
  388 bit form=0 def=0 value=U8 key=- codecs=10 flags=220109,40000400,2 args=- keyAttr=- hooks=get,encode nested=- const=0 followed=0
)";
}

// own is inserted as it stands between doRead and ham, so it must be empty or consist of whole
// rows, each with its two-space indent and closing newline. ham is the number of the ham row, and
// bit and the reactor follow as ham + 1 and ham + 2. The two arguments have to agree:
// RegisterGpoImpl passes no rows and 386, giving 386 to 388, while SetClearGpoImpl passes rows 386
// and 387 and then 388, giving 388 to 390.
std::string gpoImplRows(std::string const& name, std::string const& own, int ham) {
  // The first three rows keep the numbers 259, 260 and 264 they have in Fru::GpoImpl. The indent
  // of the later rows is a separate literal because a computed number has to come between it and
  // the rest of the row.
  return "\n" + name + R"( base=Fru::GpoImpl kind=0 args=name:Kiv::Name+codec codec=no
  259 doSet form=7 def=0 value=void* key=- codecs=00 flags=20001,400,8 args=- keyAttr=- hooks=call nested=- const=0 followed=0
  260 doClear form=7 def=0 value=void* key=- codecs=00 flags=20001,400,8 args=- keyAttr=- hooks=call nested=- const=0 followed=0
  264 doRead form=7 def=0 value=void* key=- codecs=00 flags=20001,400,8 args=- keyAttr=- hooks=call nested=- const=0 followed=0
)" + own + "  " + std::to_string(ham) + R"( ham form=3 def=1 value=Fru::Ham key=- codecs=00 flags=8220101,10000400,0 args=name:Kiv::Name+codec,kind:Fru::HamType+codec,base:Fru::Ham,offset:U32+codec,size:U32+codec,filename:Kiv::String+codec keyAttr=- hooks=get nested=- const=0 followed=0
)" + "  " + std::to_string(ham + 1) + R"( bit form=0 def=0 value=U8 key=- codecs=10 flags=220101,400,2 args=- keyAttr=- hooks=get,set,encode,decodeSet nested=- const=0 followed=0
)" + "  " + std::to_string(ham + 2) + R"( gpoHamImplPresentReactor form=3 def=1 value=GpoHamImplPresentReactor key=- codecs=00 flags=8220103,10000400,0 args=notifier:Fru::HamImpl,gpoImpl:Fru::GpoImpl keyAttr=- hooks=- nested=- const=0 followed=0
)";
}

// Pairs a table with the text rowsOf must give for it. The text is an owned string because several
// cases are put together at run time by outputRows, gpoImplRows or concatenation with the shared
// operations. The cases are brace-initialized by position, so the table has to stay the first
// member.
struct TableCase {
  Kiv::TypeTable const& table;
  std::string rows;
};

// In the tables below, the own rows of types based directly on Kiv::Entity start at 258 and those
// of the types derived from them at 386, which is 128 higher. A derived table does not repeat its
// whole base: PciHam lists 386 to 390 and none of the rows 258 to 263 of Fru::Ham. A base row that
// does appear again keeps its base number, as doMakeImpl does with 262 in InterruptBlockBit.
TEST(TableRows, TheHardwareAccessTypesKeepEveryRow) {
  using namespace Hardware;
  using Mox::InterruptBlockBit;
  using Mox::InterruptBlockBitImpl;
  // Most literals open with a newline so that the header starts at the left margin, and the cases
  // using the shared operations write that newline as a separate literal. Spaces and line ends
  // inside the raw strings count in the comparison, so they must not be reindented with the code
  // around them.
  TableCase const cases[] = {
      {Kiv::tableOf<Fru::Gpo>(), R"(
Fru::Gpo base=Kiv::Entity kind=0 args=name:Kiv::Name+codec codec=no
  258 asserted form=8 def=0 value=bool key=- codecs=10 flags=20002,0,0 args=- keyAttr=- hooks=invoke nested=- const=0 followed=0
  259 activeType form=0 def=0 value=Fru::ActiveType key=- codecs=10 flags=220143,1000400,2 args=- keyAttr=- hooks=get,set,encode,decodeSet nested=- const=0 followed=1
  260 impl form=1 def=0 value=Fru::GpoImpl key=- codecs=00 flags=8220143,1000400,2 args=- keyAttr=- hooks=get,set nested=- const=0 followed=0
  261 doMakeImpl form=7 def=0 value=void* key=- codecs=00 flags=20001,400,8 args=- keyAttr=- hooks=call nested=- const=0 followed=0
)"},
      {Kiv::tableOf<Fru::GpoImpl>(), R"(
Fru::GpoImpl base=Kiv::Entity kind=0 args=name:Kiv::Name+codec codec=no
  258 activeType form=0 def=0 value=Fru::ActiveType key=- codecs=10 flags=220143,1000400,2 args=- keyAttr=- hooks=get,set,encode,decodeSet nested=- const=0 followed=1
  259 doSet form=7 def=0 value=void* key=- codecs=00 flags=20001,400,8 args=- keyAttr=- hooks=call nested=- const=0 followed=0
  260 doClear form=7 def=0 value=void* key=- codecs=00 flags=20001,400,8 args=- keyAttr=- hooks=call nested=- const=0 followed=0
  263 lastReadState form=0 def=0 value=bool key=- codecs=10 flags=220143,1000400,2 args=- keyAttr=- hooks=get,set,encode,decodeSet nested=- const=0 followed=1
  264 doRead form=7 def=0 value=void* key=- codecs=00 flags=20001,400,8 args=- keyAttr=- hooks=call nested=- const=0 followed=0
  265 hardwarePresent form=0 def=0 value=bool key=- codecs=10 flags=220143,1000400,2 args=- keyAttr=- hooks=get,set,encode,decodeSet nested=- const=0 followed=1
)"},
      {Kiv::tableOf<Fru::IntCtrl>(), R"(
Fru::IntCtrl base=Kiv::Entity kind=0 args=name:Kiv::Name+codec codec=no
  258 masked form=8 def=0 value=bool key=- codecs=10 flags=20002,0,0 args=- keyAttr=- hooks=invoke nested=- const=0 followed=0
  259 cleared form=8 def=0 value=bool key=- codecs=10 flags=20002,0,0 args=- keyAttr=- hooks=invoke nested=- const=0 followed=0
  260 impl form=1 def=0 value=Fru::IntCtrlImpl key=- codecs=00 flags=8220143,1000400,2 args=- keyAttr=- hooks=get,set nested=- const=0 followed=0
  261 doWait form=7 def=0 value=void* key=- codecs=00 flags=20001,400,8 args=- keyAttr=- hooks=call nested=- const=0 followed=0
  262 doMakeImpl form=7 def=0 value=void* key=- codecs=00 flags=20001,400,8 args=- keyAttr=- hooks=call nested=- const=0 followed=0
)"},
      {Kiv::tableOf<Fru::IntCtrlImpl>(), "\n" R"(Fru::IntCtrlImpl base=Kiv::Entity kind=0 args=name:Kiv::Name+codec codec=no
)" + kIntCtrlImplOperations + R"(  264 hardwarePresent form=0 def=0 value=bool key=- codecs=10 flags=220143,1000400,2 args=- keyAttr=- hooks=get,set,encode,decodeSet nested=- const=0 followed=1
  265 fileDescriptor form=3 def=1 value=Kiv::FileDescriptor key=- codecs=00 flags=8220143,11000400,0 args=name:Kiv::Name+codec keyAttr=- hooks=get,instantiate,del,take nested=- const=0 followed=1
)"},
      {Kiv::tableOf<Fru::Ham>(), R"(
Fru::Ham base=Kiv::Entity kind=0 args=name:Kiv::Name+codec,kind:Fru::HamType+codec,base:Fru::Ham,offset:U32+codec,size:U32+codec,filename:Kiv::String+codec codec=no
  258 kind form=0 def=0 value=Fru::HamType key=- codecs=10 flags=220109,40000400,2 args=- keyAttr=- hooks=get,encode nested=- const=0 followed=0
  259 base form=1 def=0 value=Fru::Ham key=- codecs=00 flags=8220109,40000400,2 args=- keyAttr=- hooks=get nested=- const=0 followed=0
  260 offset form=0 def=0 value=U32 key=- codecs=10 flags=220109,40000400,2 args=- keyAttr=- hooks=get,encode nested=- const=0 followed=0
  261 size form=0 def=0 value=U32 key=- codecs=10 flags=220109,40000400,2 args=- keyAttr=- hooks=get,encode nested=- const=0 followed=0
  262 filename form=0 def=0 value=Kiv::String key=- codecs=10 flags=220109,40000400,2 args=- keyAttr=- hooks=get,encode nested=- const=0 followed=0
  263 hamImpl form=1 def=0 value=Fru::HamImpl key=- codecs=00 flags=8220143,1000400,2 args=- keyAttr=- hooks=get,set nested=- const=0 followed=1
)"},
      {Kiv::tableOf<Fru::PciHam>(), R"(
Fru::PciHam base=Fru::Ham kind=0 args=name:Kiv::Name+codec,offset:U32+codec,size:U32+codec,filename:Kiv::String+codec,deviceName:Kiv::Name+codec,pciDeviceStatusDirName:Kiv::String+codec,address:Inventory::PciAddress+codec,pciId:Inventory::PciId+codec,terminateOnHardwareRemoval:bool+codec codec=no
  386 deviceName form=0 def=0 value=Kiv::Name key=- codecs=10 flags=220109,40000400,2 args=- keyAttr=- hooks=get,encode nested=- const=0 followed=0
  387 pciDeviceStatusDirName form=0 def=0 value=Kiv::String key=- codecs=10 flags=220109,40000400,2 args=- keyAttr=- hooks=get,encode nested=- const=0 followed=0
  388 address form=0 def=0 value=Inventory::PciAddress key=- codecs=10 flags=220109,40000400,2 args=- keyAttr=- hooks=get,encode nested=- const=0 followed=0
  389 pciId form=0 def=0 value=Inventory::PciId key=- codecs=10 flags=220109,40000400,2 args=- keyAttr=- hooks=get,encode nested=- const=0 followed=0
  390 terminateOnHardwareRemoval form=0 def=0 value=bool key=- codecs=10 flags=220109,40000400,2 args=- keyAttr=- hooks=get,encode nested=- const=0 followed=0
)"},
      {Kiv::tableOf<Fru::SatelliteHam>(), R"(
Fru::SatelliteHam base=Fru::Ham kind=0 args=name:Kiv::Name+codec,offset:U32+codec,size:U32+codec,pageReg:U32+codec,pageOffsetReg:U32+codec,pageMask:U32+codec,underlyingHam:Fru::Ham codec=no
  386 pageReg form=0 def=0 value=U32 key=- codecs=10 flags=220109,40000400,2 args=- keyAttr=- hooks=get,encode nested=- const=0 followed=0
  387 pageOffsetReg form=0 def=0 value=U32 key=- codecs=10 flags=220109,40000400,2 args=- keyAttr=- hooks=get,encode nested=- const=0 followed=0
  388 pageMask form=0 def=0 value=U32 key=- codecs=10 flags=220109,40000400,2 args=- keyAttr=- hooks=get,encode nested=- const=0 followed=0
  389 underlyingHam form=1 def=0 value=Fru::Ham key=- codecs=00 flags=8220109,40000400,2 args=- keyAttr=- hooks=get nested=- const=0 followed=0
)"},
      {Kiv::tableOf<RegisterGpo>(), outputRows("Hardware::RegisterGpo")},
      {Kiv::tableOf<RegisterGpoImpl>(), gpoImplRows("Hardware::RegisterGpoImpl", "", 386)},
      {Kiv::tableOf<SetClearGpo>(), outputRows("Hardware::SetClearGpo")},
      {Kiv::tableOf<SetClearGpoImpl>(), gpoImplRows("Hardware::SetClearGpoImpl", R"(  386 setOffset form=2 def=0 value=U32 key=- codecs=10 flags=220001,40000410,0 args=- keyAttr=- hooks=get nested=- const=0 followed=0
  387 clearOffset form=2 def=0 value=U32 key=- codecs=10 flags=220001,40000410,0 args=- keyAttr=- hooks=get nested=- const=0 followed=0
)", 388)},
      {Kiv::tableOf<InterruptBlockBit>(), R"(
Hardware::Mox::InterruptBlockBit base=Fru::IntCtrl kind=0 args=name:Kiv::Name+codec,ham:Fru::Ham,offset:U32+codec,bit:U8+codec,registerIndex:U32+codec codec=no
  154 kivHasAttrLogInterface form=7 def=0 value=bool key=- codecs=00 flags=22001,400,8 args=- keyAttr=- hooks=- nested=- const=0 followed=0
  262 doMakeImpl form=7 def=0 value=void* key=- codecs=00 flags=20001,400,8 args=- keyAttr=- hooks=call nested=- const=0 followed=0
  386 ham form=1 def=0 value=Fru::Ham key=- codecs=00 flags=8220109,40000400,2 args=- keyAttr=- hooks=get nested=- const=0 followed=0
  387 offset form=0 def=0 value=U32 key=- codecs=10 flags=220109,40000400,2 args=- keyAttr=- hooks=get,encode nested=- const=0 followed=0
  388 bit form=0 def=0 value=U8 key=- codecs=10 flags=220109,40000400,2 args=- keyAttr=- hooks=get,encode nested=- const=0 followed=0
  389 registerIndex form=0 def=0 value=U32 key=- codecs=10 flags=220109,40000400,2 args=- keyAttr=- hooks=get,encode nested=- const=0 followed=0
  0 fwkKey form=0 def=0 value=Kiv::Name key=- codecs=10 flags=200001,400,0 args=- keyAttr=- hooks=- nested=- const=0 followed=0
)"},
      {Kiv::tableOf<InterruptBlockBitImpl>(), "\n" R"(Hardware::Mox::InterruptBlockBitImpl base=Fru::IntCtrlImpl kind=0 args=name:Kiv::Name+codec codec=no
)" + kIntCtrlImplOperations + R"(  386 maskSetOffset form=2 def=0 value=U32 key=- codecs=10 flags=220001,40000410,0 args=- keyAttr=- hooks=get nested=- const=0 followed=0
  387 maskClearOffset form=2 def=0 value=U32 key=- codecs=10 flags=220001,40000410,0 args=- keyAttr=- hooks=get nested=- const=0 followed=0
  388 statusOffset form=2 def=0 value=U32 key=- codecs=10 flags=220001,40000410,0 args=- keyAttr=- hooks=get nested=- const=0 followed=0
  389 ham form=3 def=1 value=Fru::Ham key=- codecs=00 flags=8220141,10000400,0 args=name:Kiv::Name+codec,kind:Fru::HamType+codec,base:Fru::Ham,offset:U32+codec,size:U32+codec,filename:Kiv::String+codec keyAttr=- hooks=get,instantiate,del,take nested=- const=0 followed=1
  390 bit form=0 def=0 value=U32 key=- codecs=10 flags=220141,400,2 args=- keyAttr=- hooks=get,set,encode,decodeSet nested=- const=0 followed=1
  391 registerIndex form=0 def=0 value=U32 key=- codecs=10 flags=220141,400,2 args=- keyAttr=- hooks=get,set,encode,decodeSet nested=- const=0 followed=1
  392 irqHamImplPresentReactor form=3 def=1 value=IrqHamImplPresentReactor key=- codecs=00 flags=8220143,10000400,0 args=notifier:Fru::HamImpl,irqImpl:Fru::IntCtrlImpl keyAttr=- hooks=- nested=- const=0 followed=1
)"},
  };
  // The check in the loop is non-fatal, so one run reports each table that differs and doesn't
  // stop at the first.
  for (TableCase const& c : cases) {
    // Adds the type's name to a failure message, which otherwise would point at the same source
    // line whichever case failed.
    SCOPED_TRACE(c.table.name);
    // The added newline matches the one at the start of each expected text. As both sides have
    // several lines, GoogleTest prints a line diff, which leads straight to the row that changed.
    EXPECT_EQ("\n" + rowsOf(c.table), c.rows);
  }
}

}  // namespace
