#!/usr/bin/env python3
"""The schema generator refuses a schema that is wrong, naming the file and line, and writes nothing.

Run by CTest: kivgen_test.py <path to kivgen.py>.
"""
import os
import subprocess
import sys
import tempfile
import unittest

KIVGEN = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../schema/kivgen.py")

HEAD = "namespace Test\nclasses model/test\nadapters serialization/test/TestAttrLog.h\n\n"


def run(text):
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "t.kiv")
        with open(path, "w") as f:
            f.write(text)
        out = os.path.join(d, "out")
        r = subprocess.run([sys.executable, KIVGEN, "--out", out, path], capture_output=True, text=True)
        written = sorted(os.listdir(out)) if os.path.isdir(out) else []
        return r.returncode, r.stderr, written


class Refused(unittest.TestCase):
    CASES = [
        ("a number used twice", "type A\n  258 settable x: uint32_t\n  258 settable y: uint32_t\n",
         ":7: attribute number 258 is also x's"),
        ("numbers out of order", "type A\n  259 settable x: uint32_t\n  258 settable y: uint32_t\n",
         ":7: attributes go in ascending number"),
        ("a number below the first", "type A\n  257 settable x: uint32_t\n", ":6: attribute numbers of a type start at 258"),
        ("a name used twice", "type A\n  258 settable x: uint32_t\n  259 ctor x: uint32_t\n",
         ":7: attribute x is declared twice"),
        ("an unknown kind", "type A\n  258 sometimes x: uint32_t\n", ":6: kind 'sometimes' is not one of"),
        ("an attribute without a type", "type A\n  258 settable x\n", ":6: 'x' has no type"),
        ("a child type nobody declares", "type A\n  258 collection x: Nowhere\n",
         ":6: child type Nowhere is declared in no schema"),
        ("a cpp block left open", "type A\n  cpp public\n    int x;\n", "a cpp block is not closed with 'end'"),
        ("a block for no place", "type A\n  cpp elsewhere\n  end\n", ":6: cpp section 'elsewhere' is not one of"),
        ("a line it cannot read", "type A\n  settable x: uint32_t\n", ":6: cannot read 'settable x: uint32_t'"),
        ("a base of another schema", "type B : Elsewhere keyed\n", ":5: base type Elsewhere is not a type of this schema"),
        ("a derived number that repeats its base's",
         "type B\n  258 settable x: uint32_t\ntype C : B keyed\n  258 settable y: uint32_t\n",
         ":8: y (258) repeats B's x (258), which C inherits"),
        ("a derived name that repeats its base's",
         "type B\n  258 settable x: uint32_t\ntype C : B keyed\n  386 settable x: uint32_t\n",
         ":8: x (386) repeats B's x (258), which C inherits"),
        ("too many logged attributes", "type A\n" + "".join(f"  {258 + i} settable a{i}: uint32_t\n" for i in range(65)),
         ":5: a type logs at most 64 attributes"),
    ]

    def test_each_wrong_schema_is_refused_with_its_line_and_nothing_is_written(self):
        for name, body, message in self.CASES:
            with self.subTest(name):
                code, err, written = run(HEAD + body)
                self.assertEqual(code, 1, err)
                self.assertIn(message, err)
                self.assertTrue(err.startswith("kivgen: "), err)
                self.assertEqual(written, [])


class Accepted(unittest.TestCase):
    def test_a_small_schema_gives_its_class_its_adapter_and_its_registration(self):
        body = ("type A keyed\n  about Test::A: a test type.\n  258 ctor offset: uint32_t\n"
                "  259 settable rate: double = 0.5\n")
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "t.kiv")
            with open(path, "w") as f:
                f.write(HEAD + body)
            out = os.path.join(d, "out")
            r = subprocess.run([sys.executable, KIVGEN, "--out", out, path], capture_output=True, text=True)
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(os.path.join(out, "hwmox/model/test/A.h")) as f:
                cls = f.read()
            with open(os.path.join(out, "hwmox/serialization/test/TestAttrLog.h")) as f:
                adapter = f.read()
            with open(os.path.join(out, "kivgen.cpp")) as f:
                source = f.read()
        self.assertIn("static constexpr Kiv::AttributeId kRate = 259;", cls)
        self.assertIn("void rateIs(double v)", cls)
        self.assertIn("double rate_ = 0.5;", cls)
        self.assertIn("A(Kiv::Name const& name, uint32_t offset) : EntityOf(name), offset_(offset) {}", cls)
        self.assertIn("kivNamedIds{{A::kRate}}", adapter)
        self.assertIn("void onRate() { flowOutOf(A::kRate); }", adapter)
        self.assertIn("Kiv::AttrLog::Registered<A> const registeredA;", source)


if __name__ == "__main__":
    unittest.main()
