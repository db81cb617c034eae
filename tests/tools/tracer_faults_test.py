#!/usr/bin/env python3
"""The test command's second run: it takes exactly the failed tests whose own
output shows LeakSanitizer's tracer faulting, and none when another test
failed otherwise.

  tracer_faults_test.py SOURCE_FOLDER
"""
import io
import os
import re
import subprocess
import sys
import tempfile
import unittest
from contextlib import redirect_stderr, redirect_stdout

SOURCE = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
sys.dont_write_bytecode = True  # nothing of the test lands in the source tree
import tracer_faults  # noqa: E402

TRACER = "==12==LeakSanitizer has encountered a fatal error.\nTracer caught signal 11: addr=0x0\n"
LEAK = "==13==ERROR: LeakSanitizer: detected memory leaks\nDirect leak of 128 byte(s)\n"


def results(*cases):
    """CTest's own JUnit results, as tools/test.sh has CTest write them, for
    tests that print each case's output and pass ("run") or fail."""
    with tempfile.TemporaryDirectory() as folder:
        lines = []
        for number, (name, status, out) in enumerate(cases):
            printed = os.path.join(folder, f"{number}.out")
            with open(printed, "wb") as f:
                f.write(out.encode("utf-8", "surrogateescape"))
            code = 1 if status == "fail" else 0
            lines.append(f'add_test([=[{name}]=] "sh" "-c" [=[cat "{printed}"; exit {code}]=])\n')
        with open(os.path.join(folder, "CTestTestfile.cmake"), "w") as f:
            f.writelines(lines)
        xml = os.path.join(folder, "results.xml")
        subprocess.run(["ctest", "--test-dir", folder, "--output-junit", xml, "--test-output-size-failed", "1000000",
                        "--test-output-truncation", "tail"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(xml, encoding="utf-8", errors="surrogateescape") as f:
            return f.read()


class TracerFaults(unittest.TestCase):
    def pick(self, xml):
        with tempfile.NamedTemporaryFile("w", suffix=".xml", delete=False) as f:
            f.write(xml)
        out, err = io.StringIO(), io.StringIO()
        try:
            with redirect_stdout(out), redirect_stderr(err):
                code = tracer_faults.main(["tracer_faults.py", f.name])
        finally:
            os.unlink(f.name)
        return code, out.getvalue().strip(), err.getvalue()

    def test_reruns_only_the_tests_whose_own_output_shows_the_fault(self):
        code, expression, _ = self.pick(results(
            ("tests_render.Pixels", "fail", "[ OK ]\n" + TRACER),
            ("tests_game.ScriptedPlay.Talk", "fail", TRACER),
            ("tests_core.Bytes", "run", "hello " + TRACER),  # passed: not run again
        ))
        self.assertEqual(code, 0)
        chosen = re.compile(expression)
        for name, wanted in [("tests_render.Pixels", True), ("tests_game.ScriptedPlay.Talk", True),
                             ("tests_core.Bytes", False), ("tests_renderXPixels", False),
                             ("tests_render.PixelsMore", False)]:
            self.assertEqual(bool(chosen.search(name)), wanted, name)

    def test_any_other_failure_stands_and_nothing_is_run_again(self):
        for others in [[("tests_platform.Window", "fail", LEAK)],
                       [("tests_net.Host", "fail", "Expected equality\n")],
                       [("tests_net.Host", "fail", "")]]:
            with self.subTest(others=others[0][2]):
                code, expression, err = self.pick(results(
                    ("tests_render.Pixels", "fail", TRACER), *others))
                self.assertEqual(code, 1)
                self.assertEqual(expression, "")
                self.assertIn(others[0][0], err)
                self.assertNotIn("tests_render.Pixels", err)

    def test_a_failure_beside_the_fault_in_the_same_output_stands(self):
        # A CTest test is a whole suite, and a test may pass on a child's
        # output: the fault and a real failure can share one output.
        gtest_failure = ("net/two_peers_test.cpp:41: Failure\nExpected equality of these values:\n"
                         "[  FAILED  ] TwoPeers.Join (20 ms)\n")
        for what, out, reruns in [
                ("the fault alone, after passing", "[  PASSED  ] 4 tests.\n" + TRACER, True),
                ("a leak reported before the fault", LEAK + "SUMMARY: AddressSanitizer: 128 byte(s)\n" + TRACER, False),
                ("a child's leak passed on after the fault", TRACER + "child: " + LEAK, False),
                ("an address error", "==9==ERROR: AddressSanitizer: heap-use-after-free\n" + TRACER, False),
                ("undefined behaviour", "world/x.cpp:12:5: runtime error: signed integer overflow\n" + TRACER, False),
                ("a failed assertion", gtest_failure + TRACER, False),
                ("a failed test's summary line", "[  FAILED  ] 1 test, listed below:\n" + TRACER, False)]:
            with self.subTest(what):
                code, expression, err = self.pick(results(
                    ("tests_net.TwoPeers", "fail", out), ("tests_render.Pixels", "fail", TRACER)))
                if reruns:
                    self.assertEqual(code, 0)
                    self.assertTrue(re.search(expression, "tests_net.TwoPeers"), expression)
                else:
                    self.assertEqual((code, expression), (1, ""))
                    self.assertIn("tests_net.TwoPeers", err)

    def test_missing_or_unreadable_results_stand_as_failure(self):
        for xml in ["", "<testsuite><testcase", results()]:
            with self.subTest(xml=xml[:20]):
                self.assertEqual(self.pick(xml)[0], 1)

    def test_control_characters_in_a_test_output_are_read(self):
        code, expression, _ = self.pick(results(("tests_quoral.Font", "fail", "\x1b[0m\x00" + TRACER)))
        self.assertEqual(code, 0)
        self.assertIn("Font", expression)


if __name__ == "__main__":
    unittest.main()
