"""The plug-in runs only in the LibreCAD version whose headers it was built against (the entity
layout behind the plug-in interface changes between versions): its check, for versions other
than the installed one, without a second LibreCAD."""
import subprocess

import pytest

import lcad


@pytest.fixture(scope="module")
def check(built):
    subprocess.run(["cmake", "--build", str(lcad.ROOT / "build/librecad"), "--target", "kerfline_librecad_version_check"],
                   check=True, capture_output=True, timeout=300)
    return str(lcad.ROOT / "build/librecad/librecad/kerfline_librecad_version_check")


@pytest.mark.parametrize("built_for, running, runs", [
    ("2.2.0", "2.2.0", True),
    ("2.2.0", "2.2.0-alpha", True),  # what Debian's 2.2.0 calls itself
    ("2.2.0", "2.2.0.1", False),  # a later point release
    ("2.2.0", "2.2.01", False),
    ("2.2.0", "2.2.1-rc1", False),
    ("2.2.0", "2.1.3", False),
    ("2.2.0", "", False),
    ("2.2.1", "2.2.0-alpha", False),
])
def test_other_versions_are_refused_with_a_message(check, built_for, running, runs):
    out = subprocess.run([check, built_for, running], check=True, capture_output=True, text=True, timeout=30).stdout
    if runs:
        assert out == "runs\n"
    else:
        assert out == (f"Kerfline was built for LibreCAD {built_for} and does not run in LibreCAD {running}: "
                       "build it again against this version (tools/run-librecad.sh).\n")
