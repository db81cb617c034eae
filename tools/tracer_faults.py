#!/usr/bin/env python3
"""Which failed tests failed only because LeakSanitizer's tracer faulted.

  tracer_faults.py RESULTS.xml

Reads CTest's JUnit results (ctest --output-junit). When every failed test
shows "Tracer caught signal" in its own output, and nothing else there
tells a failure, prints a CTest -R expression that names exactly those
tests and exits 0: they may be run once more without the leak scan that
could not run. When any failed test failed otherwise (or there are no
results to read), names those tests on standard error and exits 1: that
failure stands, and nothing is run again, so a real leak is never run away
from because a tracer faulted, in another test or in the same one (a CTest
test is a whole suite, and a test may pass on a child's output as its own).
"""
import re
import sys
import xml.etree.ElementTree as ElementTree

TRACER_FAULT = "Tracer caught signal"

# What a test's output shows when something besides the tracer failed: a
# leak found (by this process or a child whose output it passes on), any
# sanitizer's error, undefined behaviour, a failed GoogleTest assertion.
OTHER_FAILURE = re.compile(
    r"detected memory leaks"
    r"|ERROR: \w*Sanitizer"
    r"|runtime error:"
    r"|^\[  FAILED  \]"
    r"|: Failure$",
    re.MULTILINE)

# Control characters a test may print, which XML 1.0 cannot hold.
NOT_XML = re.compile("[\x00-\x08\x0b\x0c\x0e-\x1f]")


def failed_tests(results_path):
    """(name, own output) of each failed test."""
    with open(results_path, encoding="utf-8", errors="replace") as f:
        text = NOT_XML.sub("?", f.read())
    failed = []
    for case in ElementTree.fromstring(text).iter("testcase"):
        if case.get("status") == "fail" or case.find("failure") is not None:
            out = case.find("system-out")
            failed.append((case.get("name", ""), (out.text or "") if out is not None else ""))
    return failed


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        failed = failed_tests(argv[1])
    except (OSError, ElementTree.ParseError) as error:
        print(f"no test results to read: {error}", file=sys.stderr)
        return 1
    others = [name for name, out in failed if TRACER_FAULT not in out or OTHER_FAILURE.search(out)]
    if not failed or others:
        for name in others:
            print(f"failed: {name}", file=sys.stderr)
        return 1
    print("^(" + "|".join(re.escape(name) for name, _ in failed) + ")$")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
