"""Shared set-up of the DXF tests: the package on the path, and a scratch folder per test that
is removed when the test passes and kept (and named) when it fails."""
import os
import shutil
import sys
import tempfile

import pytest

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(REPO, "python"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))


@pytest.hookimpl(hookwrapper=True, tryfirst=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    if report.when == "call":
        item.failed_call = report.failed


@pytest.fixture
def scratch(request):
    folder = tempfile.mkdtemp(prefix="kerfline-dxf-test-")
    yield folder
    if getattr(request.node, "failed_call", False):
        print(f"\nscratch kept for the failed test: {folder}")
    else:
        shutil.rmtree(folder, ignore_errors=True)
