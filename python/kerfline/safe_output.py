"""Outputs that never cost the user a file: no output may be an input or another output of the
same run (also through symbolic and hard links), and every output is written to a temporary
file in its own folder and renamed over the target only once it is complete."""
import os
import tempfile


class OutputClash(ValueError):
    """Two paths of one run would name the same file."""


class OutputError(Exception):
    """An output that could not be written; the message names the file and the reason."""


def _keys(path):
    """What identifies the file a path names: its resolved path, and its inode when it exists,
    so that a hard link or a symbolic link to the same file is the same file."""
    keys = {("path", os.path.realpath(path))}
    try:
        st = os.stat(path)
        keys.add(("inode", st.st_dev, st.st_ino))
    except OSError:
        pass
    return keys


def check_outputs(inputs, outputs):
    """inputs: paths; outputs: (what, path) pairs, e.g. ("the report", "r.json"). Raises
    OutputClash when an output would replace an input or another output."""
    input_keys = [(name, _keys(name)) for name in inputs]
    seen = []
    for what, path in outputs:
        keys = _keys(path)
        for name, known in input_keys:
            if keys & known:
                raise OutputClash(f"{what} {path} would overwrite an input ({name})")
        for other_what, other_path, known in seen:
            if keys & known:
                raise OutputClash(f"{other_what} {other_path} and {what} {path} would both write one file")
        seen.append((what, path, keys))


def reason(error):
    """The reason of an OSError in a few words."""
    return error.strerror or str(error)


def _mode_for(path):
    try:
        return os.stat(path).st_mode & 0o7777
    except OSError:
        mask = os.umask(0)
        os.umask(mask)
        return 0o666 & ~mask


def write_atomic(path, fill, encoding="utf-8", errors="strict", binary=False):
    """Writes a file through fill(stream), a text stream unless binary: into a temporary file
    beside the target, then renamed over it. An exception or an interrupt (KeyboardInterrupt, SystemExit) leaves the
    earlier file, or none, and no temporary file. OutputError for a file that cannot be
    written."""
    folder = os.path.dirname(path) or "."
    if os.path.isdir(path):
        raise OutputError(f"cannot write {path}: a folder is in the way")
    try:
        os.makedirs(folder, exist_ok=True)
    except (FileExistsError, NotADirectoryError):
        raise OutputError(f"cannot write {path}: {folder} is not a folder") from None
    except OSError as e:
        raise OutputError(f"cannot write {path} ({reason(e)})") from None
    try:
        handle, temporary = tempfile.mkstemp(dir=folder, prefix="." + os.path.basename(path) + ".", suffix=".part")
    except OSError as e:
        raise OutputError(f"cannot write {path} ({reason(e)})") from None
    try:
        stream = os.fdopen(handle, "wb") if binary else os.fdopen(handle, "w", encoding=encoding, errors=errors)
        with stream:
            fill(stream)
            stream.flush()
            os.fsync(stream.fileno())
        os.chmod(temporary, _mode_for(path))
        os.replace(temporary, path)
    except OSError as e:
        _remove(temporary)
        raise OutputError(f"cannot write {path} ({reason(e)})") from None
    except BaseException:
        _remove(temporary)
        raise


def _remove(path):
    try:
        os.unlink(path)
    except OSError:
        pass
