"""A progress bar on standard error while a run goes on, shown only when standard error is a
terminal (Debian's python3-tqdm), so that logs and pipes get the summary lines alone."""
import sys

from tqdm import tqdm


def bar(total, unit="file"):
    """A bar that counts finished work: update(n) after each piece, close() at the end."""
    return tqdm(total=total, unit=unit, file=sys.stderr, disable=not sys.stderr.isatty(), leave=False,
                dynamic_ncols=True)
