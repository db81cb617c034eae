#!/usr/bin/env python3
"""The test command's second run: it takes exactly the failed tests whose own
output shows LeakSanitizer's tracer faulting, and none when another test
failed otherwise.

  tracer_faults_test.py SOURCE_FOLDER
"""
import io
import os
import re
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
    """CTest's JUnit results for (name, status, output) cases."""
    body = []
    for name, status, out in cases:
        failure = '<failure message=""/>' if status == "fail" else ""
        out = out.replace("&", "&amp;").replace("<", "&lt;")
        body.append(f'<testcase name="{name}" classname="{name}" status="{status}">{failure}'
                    f"<system-out>{out}</system-out></testcase>")
    return '<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="x">' + "".join(body) + "</testsuite>"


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
