import pytest

import lcad


@pytest.fixture(scope="session")
def built():
    """The plug-in and kerfline-sim, built once: (plugin, kerfline-sim)."""
    return lcad.build()
