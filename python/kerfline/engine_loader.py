"""Finds the compiled engine module: installed beside this package, or in the build tree."""
import importlib.util
import os
import sys

_HERE = os.path.dirname(os.path.abspath(__file__))
_REPO = os.path.dirname(os.path.dirname(_HERE))


def _candidates():
    configured = os.environ.get("KERFLINE_ENGINE_DIR")
    if configured:
        yield configured
    yield _HERE
    yield os.path.join(_REPO, "build", "dxf", "python", "kerfline")


def load():
    # One set in place already: loaded before, or the page's own (web/python/page_engine.py).
    if "kerfline._engine" in sys.modules:
        return sys.modules["kerfline._engine"]
    for folder in _candidates():
        if not os.path.isdir(folder):
            continue
        for name in os.listdir(folder):
            if name.startswith("_engine") and name.endswith(".so"):
                found = importlib.util.spec_from_file_location("kerfline._engine", os.path.join(folder, name))
                module = importlib.util.module_from_spec(found)
                found.loader.exec_module(module)
                sys.modules["kerfline._engine"] = module
                return module
    raise ImportError("the Kerfline engine is not built: run tools/kerfline-dxf once, or build the target "
                      "kerfline_engine with -DKERFLINE_PYTHON=ON into build/dxf")
